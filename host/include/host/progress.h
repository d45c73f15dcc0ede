#pragma once
// Progress bars: a modal window with a title, a task text and a bar over a range, which the
// user may cancel. The stand-in records every bar (host/testing/progress.h).

#include "host/ids.h"
#include "host/pm_string.h"

class BaseProgressBar {
public:
    BaseProgressBar(const BaseProgressBar&) = delete;
    BaseProgressBar& operator=(const BaseProgressBar&) = delete;
    // Closes the window.
    virtual ~BaseProgressBar();

    virtual void SetTaskText(const PMString& text);
    virtual void SetPosition(int32 position);
    // Whether the user has cancelled the task.
    virtual bool16 WasCancelled();
    // Whether a window shows the bar; updates of a bar without one are dropped.
    bool16 HasWindow() const;

protected:
    BaseProgressBar(const PMString& title, int32 minimum, int32 maximum);

private:
    int32 fRecord;  // index of the bar in the recorder
};

// A bar over a range of positions, from the minimum to the maximum.
class RangeProgressBar : public BaseProgressBar {
public:
    RangeProgressBar(const PMString& title, int32 minimum, int32 maximum);
};
