#pragma once
// A byte stream over a stream agent, with the standard stream state bits.

#include "foundation/stream_agent.h"

class ZqStream {
public:
    enum State : int16 { kGood = 0, kEnd = 1, kFailed = 2, kBad = 4 };
    // Line-end mode 1 folds CR LF and LF into CR on input; other values keep line ends.
    enum : int32 { kFoldLineEnds = 1 };

    // Without an agent the stream starts bad.
    ZqStream(ZqStreamAgent* agent, int32 lineEndMode);

    int16 GetState() const { return fState; }
    // Forgets that the input ended, so the stream can tell and seek again; a bad stream stays bad.
    void ClearEndOfInput() { fState = static_cast<int16>(fState & ~(kEnd | kFailed)); }
    ZqStreamAgent* GetAgent() const { return fAgent; }
    int32 GetLineEndMode() const { return fLineEndMode; }

    // The low byte of a character up to 255 into the put area; larger ones are dropped.
    void PutChar(int32 character);
    void Write(const void* bytes, int32 n);
    void SeekTo(int64 position);
    // The new position, or -1.
    int64 Seek(int64 offset, uint16 origin);
    // -1 once the stream failed or went bad, which includes the end of input.
    int64 Tell();

protected:
    int16 fState;
    ZqStreamAgent* fAgent;  // not owned
    int32 fLineEndMode;
};
