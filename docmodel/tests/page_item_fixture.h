#pragma once
// A document built through the stand-in and the library's document object over it.

#include <gtest/gtest.h>

#include "docmodel/page_item.h"
#include "host/testing/document_builder.h"

class PageItemFixture : public ::testing::Test {
protected:
    ZqPageItem Item(UID uid, GridID grid = kInvalidGridID) { return ZqPageItem(document.get(), uid, grid); }
    IDataBase* Db() const { return doc.GetDataBase(); }

    host::testing::DocumentBuilder doc;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(doc.GetDataBase()));
};
