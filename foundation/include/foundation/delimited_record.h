#pragma once
// One record of delimited text: its fields, the status of the read that filled it and the
// stream position after it. A growable record takes as many fields as each record has; a fixed
// one keeps exactly its field count.

#include "foundation/delimited_text.h"

enum DelimitedReadStatus : int32 {
    kDelimitedRecordRead = 0,
    kDelimitedEndOfInput = 1,  // nothing was left; the record has no fields
    kDelimitedStreamBad = 2,
    kDelimitedStreamFailed = 3,
    kDelimitedTooManyFields = 4,  // a fixed record got its fields; the rest were read and dropped
    kDelimitedOutOfMemory = 5,
};

class ZqDelimitedRecord {
public:
    // Count 0 makes a growable record; otherwise a fixed record of count empty fields.
    explicit ZqDelimitedRecord(uint32 count = 0);
    ZqDelimitedRecord(const ZqDelimitedRecord&) = delete;
    ZqDelimitedRecord& operator=(const ZqDelimitedRecord&) = delete;
    ~ZqDelimitedRecord();

    // Makes the record fixed with `count` fields, new ones set to `fill`. False when memory runs
    // out (the record unchanged).
    bool SetFieldCount(uint32 count, const U16String& fill);
    // A growable record drops its fields; a fixed one empties each.
    void ClearFields();
    // Reads the next record; GetStatus tells how it went.
    ZqDelimitedRecord& Read(ZqDelimitedTextStream& stream);

    uint32 GetFieldCount() const { return fCount; }
    const U16String& GetField(uint32 index) const { return fFields[index]; }
    DelimitedReadStatus GetStatus() const { return fStatus; }
    // The stream position after the record: -1 once the input has ended.
    int64 GetPosition() const { return fPosition; }
    // The fields the record held in the data, those a fixed record dropped or left empty included.
    uint32 GetFieldsInData() const { return fFieldsInData; }
    // The fields of the title line this read skipped; 0 when it skipped none.
    uint32 GetTitleFieldCount() const { return fTitleFields; }
    bool IsGrowable() const { return fGrowable; }

private:
    // Room for `capacity` fields, keeping the fields there are. False when memory runs out.
    bool Reserve(uint32 capacity);
    DelimitedReadStatus ReadFields(ZqDelimitedTextStream& stream);

    uint32 fCapacity = 0;  // fields constructed; those past the count are kept empty for reuse
    uint32 fCount = 0;
    uint32 fFieldsInData = 0;
    uint32 fTitleFields = 0;
    U16String* fFields = nullptr;
    int64 fPosition = 0;
    DelimitedReadStatus fStatus = kDelimitedRecordRead;
    bool fGrowable;
    U16String fScratch;  // takes the fields that a fixed record has no room for
};
