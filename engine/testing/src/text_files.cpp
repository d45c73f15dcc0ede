/*
 * Reads a story's text through its model; a story without a text model gives an empty string.
 */
#include "engine_testing/text_files.h"

#include "host/text_model.h"

namespace engine_testing {

std::u16string StoryText(IDataBase* db, UID story) {
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    return model ? model->GetText(0, model->GetPrimaryStoryThreadSpan() - 1) : std::u16string();
}

}  // namespace engine_testing
