#pragma once
// Run-time errors of the interpreter. Each problem met while the declarations or the records
// run is posted once, as a warning built from the run-time message list: the message, the
// offending text in place of its '%', the reason a lower layer gave, and the number of the
// record that was running. The statement then answers -1. The place of the statement or
// expression that ran is kept, so that the import can show it.

#include <string_view>

#include "host/ids.h"

// The plug-in's list of run-time messages.
constexpr int16 kRunMessagesList = 21008;

// The messages by their number in the list.
enum ExecMessage : int32 {
    kExecComparandTooLong = 1,
    kExecFieldsNotDeclaration = 5,
    kExecFieldMoved = 6,
    kExecFieldsVariable = 7,
    kExecFieldsNoMemory = 8,
    kExecDataBad = 9,
    kExecDataFailed = 10,
    kExecDataNoMemory = 11,
    kExecDeclarationUsesData = 12,
    kExecNotLogical = 13,
    kExecNoDigits = 15,
    kExecNotInteger = 16,
    kExecSecondPoint = 17,
    kExecMinusAfterDigits = 18,
    kExecMinusAlone = 19,
    kExecSpaceInNumber = 20,
    kExecNotNumberCharacter = 21,
    kExecRecordBefore = 22,
    kExecRecordAfter = 23,
    kExecOneMissingPicture = 29,
    kExecMissingPictures = 30,
    kExecSecondMinus = 31,
    kExecPlaceFailed = 32,
    kExecNotFunction = 38,
    kExecDivisionByZero = 41,
    kExecArgumentCount = 42,
    kExecConcatenationTooLong = 43,
    kExecResultTooLong = 44,
    kExecFileNotFound = 47,
    kExecFileUnreadable = 48,
    kExecBadFileMode = 51,
    kExecTextNotWritten = 61,
    kExecTaggedTextNotImported = 62,
    kExecNoTagReader = 63,
    kExecOutputNotWritten = 64,
    // Statements and page items.
    kExecNoPictureOrTable = 25,
    kExecCannotSet = 27,
    kExecNoSuchObject = 28,
    kExecPictureNotFound = 33,
    kExecNotMarked = 34,
    kExecNoMaster = 35,
    kExecMasterNotHere = 36,
    kExecMasterFailed = 37,
    kExecValueTooLong = 40,
    kExecFieldChanged = 46,
    kExecNotMeasurement = 49,
    kExecLabelTooLong = 50,
    kExecNoTextFrame = 52,
    kExecBadFit = 53,
    kExecPictureContentMemory = 54,
    kExecPictureContentBad = 55,
    kExecPictureContentEmpty = 56,
    kExecPictureImportFailed = 57,
    kExecTextContentMemory = 58,
    kExecTextContentBad = 59,
    kExecTextImportFailed = 60,
    kExecNoTable = 65,
    kExecAnchorNotPlaced = 66,
    kExecBadFileType = 67,
    kExecBadWordPattern = 68,
    kExecExitRepeatInFrame = 69,
    kExecTaggedValueRefused = 70,
    kExecNotPicturePosition = 71,
    kExecPictureShownMissing = 72,
    kExecTaggedTextUnfinished = 73,
    kExecPictureIsFolder = 74,
};

// The longest offending text shown whole; a longer one is cut and ends in an ellipsis.
constexpr std::size_t kShownOffendingUnits = 127;

// Posts message `number` with the offending text in place of each '%' and the reason (when
// not empty) quoted before the message's final period; the record number follows once a
// record was read. The warning count goes up by one.
void execerror(int32 number, std::u16string_view offending = {}, std::u16string_view reason = {});

// Keeps the place of the statement or expression that runs as the error's, when it is the
// first error and lies in the prototype's own text (not in a frame's); execerror calls it, and
// so does any other error of a statement.
void execnoteerrorplace();

// The place in the prototype's text of the first error posted while the prototype's own
// statements ran (not a frame's): false when there is none.
bool execerrorplace(int32* position, int32* length);

// Posts message `number` as execerror builds it, without the reason, as an error that does not
// count as a warning: the record goes on and the import still succeeds.
void execnotice(int32 number, std::u16string_view offending = {});

// An impossible state: posts the routine's name as an internal error and counts it as a
// warning, so that the import that runs it fails.
void execinternalerror(const char* routine);

// The summary of the missing pictures that were skipped: one message for one, another for
// several with the count in place of '%'; posted as an error. Nothing for a count of 0.
void execskippedsummary(int32 count);
