#pragma once
// The stand-in's recorders: the logs tests read (global error codes, selections, views, status
// texts, progress-bar texts and positions, broadcasts). They are on by default and in tests; a
// program or benchmark that issues many calls turns them off, and they then keep nothing new.

namespace host::testing {

void SetRecording(bool on);
bool IsRecording();

}  // namespace host::testing
