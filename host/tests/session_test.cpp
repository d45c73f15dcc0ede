/*
 * Checks that the session's active context follows the active view, and that plug-ins can add
 * interfaces to the session workspace. With no document active the context falls back to the
 * session's defaults.
 */
#include <gtest/gtest.h>

#include "host/document.h"
#include "host/object_model.h"
#include "host/selection.h"
#include "host/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/selection.h"

namespace {

TEST(Session, ActiveContextFollowsTheActiveView) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IActiveContext> context(session->QueryActiveContext());
    ASSERT_TRUE(context);
    const UIDRef defaults = session->GetWorkspace();
    EXPECT_NE(defaults.GetDataBase(), nullptr);
    EXPECT_EQ(context->GetContextDocument(), nullptr);
    EXPECT_EQ(context->GetContextWorkspace(), defaults);
    EXPECT_FALSE(InterfacePtr<ISelectionManager>(context->QueryContextSelection()));

    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    // The context was queried before the document existed, and the same object now reports it, so
    // its answers are worked out when asked.
    EXPECT_EQ(context->GetContextDocument(), db);
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(context->GetContextWorkspace(), document->GetDocWorkSpace());
    InterfacePtr<ISelectionManager> selection(context->QueryContextSelection());
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->GetSelection().kind, SelectionState::kNone);

    // The document is still open here, so it is the active view and not an existing document that
    // decides the workspace.
    host::testing::SetActiveContext(nullptr);
    EXPECT_EQ(context->GetContextWorkspace(), defaults);
}

// Defaults a plug-in keeps on the session workspace.
class Defaults : public CPMUnknown<IPMUnknown> {
public:
    using CPMUnknown::CPMUnknown;
};

TEST(Session, PlugInsAddDataToTheSessionWorkspace) {
    const ImplementationInfo implementations[] = {
        {ImplementationID{0x790101}, &host::MakeImplementation<Defaults>}};
    const AddIn addIns[] = {{host::kSessionWorkspaceBoss, {{PMIID{0x790001}, ImplementationID{0x790101}}}}};
    // Fetched before the registrations, yet it answers the new interface afterwards, so an add-in
    // also reaches a workspace that already exists. The implementation is registered first because
    // the add-in names it by ID.
    const UIDRef workspace = GetExecutionContextSession()->GetWorkspace();
    EXPECT_FALSE(InterfacePtr<IPMUnknown>(workspace, PMIID{0x790001}));
    ASSERT_TRUE(host::RegisterImplementations(implementations));
    ASSERT_TRUE(host::RegisterAddIns(addIns));
    EXPECT_TRUE(InterfacePtr<IPMUnknown>(workspace, PMIID{0x790001}));
}

}  // namespace
