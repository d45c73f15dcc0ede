#pragma once
// What an abortable command sequence keeps so that aborting it puts the documents back: the
// bytes of each persistent implementation before its first change inside it, and the objects
// made and deleted inside it.

#include <functional>

#include "host/ids.h"

class IDataBase;
class ICommandSequence;

namespace host {

// Sequences call these.
void OpenAbortLog(const ICommandSequence* sequence);
// A sequence that ends normally hands what it kept to the abortable sequence around it.
void CommitAbortLog(const ICommandSequence* sequence);
// Puts back what the sequence changed, newest first.
void AbortLog(const ICommandSequence* sequence);
void ResetAbortLogs();

// Databases call these; they keep nothing while no abortable sequence is open.
// Whether NotePreDirty would keep anything now: an abortable sequence is open and not undoing.
// A plain flag the logs keep current, since every change of data asks.
extern bool gKeepsPreDirty;
inline bool KeepsPreDirty() { return gKeepsPreDirty; }
void NotePreDirty(IDataBase* db, UID uid, ImplementationID impl);
void NoteCreatedUID(IDataBase* db, UID uid);
// Before the object is deleted.
void NoteDeletingUID(IDataBase* db, UID uid);
// Instead of NotePreDirty, for a small change to an implementation whose data can be large (a
// list that grows by one): keeps only what puts that change back, so that a sequence costs what
// it changes rather than the size of the whole list. Nothing is kept when the sequence already
// keeps the implementation's older bytes or made the object.
void NoteChange(IDataBase* db, UID uid, ImplementationID impl, std::function<void()> undo);

}  // namespace host
