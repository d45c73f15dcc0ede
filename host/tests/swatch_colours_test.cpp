// Swatches keep their colour: found by colour space and components, kept in the document file.

#include <gtest/gtest.h>

#include "host/document.h"
#include "host/document_file.h"
#include "host/object_model.h"
#include "host/swatches.h"
#include "host/testing/document_builder.h"
#include "host/utils_boss.h"

namespace {

// The swatch list belongs to the document's workspace, not to its root, so the lookup goes through
// IDocument first.
InterfacePtr<ISwatchList> SwatchListOf(IDataBase* db) {
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    return InterfacePtr<ISwatchList>(document->GetDocWorkSpace(), UseDefaultIID());
}

TEST(SwatchColours, FoundBySpaceAndComponents) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    // The UID is kept because it must name the same swatch in the copy read back below.
    const UID teal = host::NewColorSwatch(db, u"Teal", ISwatch::kRGB, {0, 0.5, 0.5});
    InterfacePtr<ISwatchList> list = SwatchListOf(db);
    InterfacePtr<ISwatchUtils> utils = UtilsBoss::QueryUtils<ISwatchUtils>();
    // Black and paper are found by colour like other swatches: full K with no other ink, and no
    // ink at all.
    EXPECT_EQ(list->FindSwatchByColor(ISwatch::kCMYK, {0, 0, 0, 1}), utils->GetBlackSwatchUID(db));
    EXPECT_EQ(list->FindSwatchByColor(ISwatch::kCMYK, {0, 0, 0, 0}), utils->GetPaperSwatchUID(db));
    EXPECT_EQ(list->FindSwatchByColor(ISwatch::kCMYK, {0, 1, 0, 0}),
              utils->FindSwatch(PMString("C=0 M=100 Y=0 K=0"), db));
    // Components match within a small tolerance: 0.50001 against 0.5 is still teal, while 0.51
    // further down is not.
    EXPECT_EQ(list->FindSwatchByColor(ISwatch::kRGB, {0, 0.50001, 0.5}), teal);
    // Another space, other components, another count, or no colour at all: none.
    EXPECT_EQ(list->FindSwatchByColor(ISwatch::kCMYK, {0, 0.5, 0.5, 0}), kInvalidUID);
    EXPECT_EQ(list->FindSwatchByColor(ISwatch::kRGB, {0, 0.51, 0.5}), kInvalidUID);
    EXPECT_EQ(list->FindSwatchByColor(ISwatch::kRGB, {0, 0.5}), kInvalidUID);
    EXPECT_EQ(list->FindSwatchByColor(ISwatch::kNoSpace, {}), kInvalidUID);

    ErrorCode error = 0;
    // Colour space, components and UID must all survive the round trip through bytes. The copy's
    // own list has to find teal by colour too, not merely hold the swatch.
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    std::unique_ptr<IDataBase> copy = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(copy) << error;
    InterfacePtr<ISwatch> read(copy.get(), teal, UseDefaultIID());
    EXPECT_EQ(read->GetColorSpace(), ISwatch::kRGB);
    EXPECT_EQ(read->GetColorComponents(), (std::vector<double>{0, 0.5, 0.5}));
    EXPECT_EQ(SwatchListOf(copy.get())->FindSwatchByColor(ISwatch::kRGB, {0, 0.5, 0.5}), teal);
}

}  // namespace
