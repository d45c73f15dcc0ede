/*
 * Keeps one process-wide switch for recording, on at the start.
 */
#include "host/testing/recorders.h"

namespace host::testing {
namespace {

bool gRecording = true;

}  // namespace

void SetRecording(bool on) { gRecording = on; }

bool IsRecording() { return gRecording; }

}  // namespace host::testing
