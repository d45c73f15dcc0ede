/*
 * Drives a StoryUpdater from collecting the pages to the last spread and logs each stage in the
 * optional progress.
 */
#include "update_driver.h"

#include "host/cmd_utils.h"
#include "language/story_updater.h"

int RunHeaderUpdate(ZqStory* story, UpdateProgressLog* progress) {
    StoryUpdater updater(story);
    if (progress)
        progress->phases.push_back(0);
    if (updater.CollectPages() == -1)
        return kUpdateFailed;
    if (progress) {
        progress->firstSpread = updater.GetFirstSpread();
        progress->lastSpread = updater.GetLastSpread();
        progress->phases.push_back(1);
    }
    // Opened only after the pages are collected, so a failed collection leaves no sequence behind.
    // It stays open until the function returns, by a cancel as well.
    const CmdUtils::SequenceContext sequence("A671cUpdate");
    while (updater.GetCursor() <= updater.GetLastSpread()) {
        if (progress) {
            progress->reported.push_back(updater.GetCursor());
            if (progress->cancelAt == updater.GetCursor())
                return 2;
        }
        if (updater.UpdateNextSpread() == -1)
            break;
    }
    if (progress)
        progress->phases.push_back(2);
    return 0;
}
