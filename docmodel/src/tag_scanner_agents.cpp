// The stock agents that write scanned text into a story.

#include "docmodel/tag_scanner_agent.h"

ZqTextOnlyTSAgent::ZqTextOnlyTSAgent(ZqStory* story) : fStory(story) {}

int32 ZqTextOnlyTSAgent::PutText(const UTF16TextChar* units, int32 count) {
    return fStory && fStory->InsertText(units, count) ? 0 : 28;
}

int32 ZqCAttrsTSAgent::BeginScan(ZqTextAttributeMgr* attributes) {
    if (attributes && GetStory())
        attributes->Character().UseAttributeSet(GetStory()->Character().GetAgent());
    return 0;
}
