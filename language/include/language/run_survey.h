#pragma once
// What a run noticed of its data that the user may not have meant. The run itself goes on as
// the data says; the import turns the survey into notices for whoever started it. The survey
// starts empty with each run (execprep) and is filled as records are read and put.

#include "foundation/u16_string.h"
#include "host/ids.h"

class ZqDelimitedRecord;
struct ParseContext;
struct ParseNode;

struct RunSurvey {
    int32 recordsRead = 0;     // records of the data read, those before the range included
    int32 titleFields = 0;     // fields of the skipped title line; 0: none was skipped
    int32 declaredFields = 0;  // names of the prototype's fields statement; 0: none
    // Names of the fields statement beyond the title line's fields, which read empty: how
    // many and the first.
    int32 untitledFields = 0;
    U16String firstUntitledField;
    // Records whose number of fields differs from the title line's, else from the fields
    // statement's: how many, the first of them and its number of fields.
    int32 shapeDifferences = 0;
    int32 firstDifferentRecord = 0;
    int32 firstDifferentFields = 0;
    // Records of one empty field: the empty lines of the data.
    int32 emptyRecords = 0;
    // Records of one field, and a separator that the first record's text holds besides the
    // field separator (tab, semicolon or comma; 0: none).
    int32 oneFieldRecords = 0;
    UTF16TextChar separatorInFirstRecord = 0;
    // The first record in which a character could not be decoded.
    int32 firstUndecodableRecord = 0;
    // A name read as its own text because it names nothing: the first such name, its place in
    // the top prototype, the record it was first read in, how many reads of such names there
    // were and whether the first was the value of a put.
    U16String textName;
    int32 textNamePosition = -1;
    int32 textNameRecord = 0;
    int32 textNamePuts = 0;
    bool textNameIsPut = false;
    // The field name nearest to it, a slip of at most two letters; empty: none.
    U16String nearestField;
};

// The survey of the running or the last run.
const RunSurvey& execsurvey();
// Starts a new survey of a run of the prototype `top`.
void execsurveyreset(const ParseContext* top);
// The fields statement: its names, the placeholders of skipped columns counted.
void execsurveyfields(const ParseNode* fields);
// The record just read as record `number`; `replacements` is the count of undecodable characters
// the data held so far, `fieldSeparator` the separator it was split by.
void execsurveyrecord(int32 number, const ZqDelimitedRecord& record, int32 replacements,
                      UTF16TextChar fieldSeparator);
// A title line skipped before the first record, with its number of fields.
void execsurveytitle(int32 fields);
// A name read while records run (`element`, an identifier that names nothing): noted when it
// stands in the top prototype.
void execsurveyname(const ParseNode* element);
// A put whose value is the expression `element`: marks the first name noted as put when it is
// that name.
void execsurveyput(const ParseNode* element);
