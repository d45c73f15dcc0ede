/*
 * Reads delimited records from a stream into an array of strings that is reused from one record to
 * the next. A record made with a count of 0 grows to fit its data; one with a fixed count drops
 * surplus fields and clears those the data lacks. Read first skips a header if asked, then
 * ReadFields takes fields in blocks where it can and singly where it cannot. All fCapacity strings
 * stay constructed, also those past fCount, so a field can be assigned without constructing it.
 */
#include "foundation/delimited_record.h"

#include <memory>
#include <new>

#include "host/memory.h"

namespace {

constexpr uint32 kGrowthStep = 16;

}  // namespace

ZqDelimitedRecord::ZqDelimitedRecord(uint32 count) : fGrowable(count == 0) {
    if (count > 0 && Reserve(count))
        fCount = count;
}

ZqDelimitedRecord::~ZqDelimitedRecord() {
    std::destroy_n(fFields, fCapacity);
    K2Memory::RTLCompatibleFreeDelegate(fFields);
}

// Never shrinks. When the allocation fails, the old fields and capacity are still in place.
bool ZqDelimitedRecord::Reserve(uint32 capacity) {
    if (capacity <= fCapacity)
        return true;
    void* memory = K2Memory::RTLCompatibleMallocDelegate(sizeof(U16String) * capacity);
    if (!memory)
        return false;
    auto* fields = static_cast<U16String*>(memory);
    std::uninitialized_move_n(fFields, fCapacity, fields);
    std::uninitialized_default_construct_n(fields + fCapacity, capacity - fCapacity);
    std::destroy_n(fFields, fCapacity);
    K2Memory::RTLCompatibleFreeDelegate(fFields);
    fFields = fields;
    fCapacity = capacity;
    return true;
}

bool ZqDelimitedRecord::SetFieldCount(uint32 count, const U16String& fill) {
    if (!Reserve(count))
        return false;
    try {
        for (uint32 i = fCount; i < count; ++i)
            fFields[i] = fill;
    } catch (const std::bad_alloc&) {
        // The count has not changed yet, so emptying these slots leaves the record with the fields
        // it had before the call.
        for (uint32 i = fCount; i < count; ++i)
            fFields[i].clear();
        return false;
    }
    for (uint32 i = count; i < fCount; ++i)
        fFields[i].clear();
    fCount = count;
    fGrowable = false;
    return true;
}

void ZqDelimitedRecord::ClearFields() {
    for (uint32 i = 0; i < fCount; ++i)
        fFields[i].clear();
    if (fGrowable)
        fCount = 0;
}

ZqDelimitedRecord& ZqDelimitedRecord::Read(ZqDelimitedTextStream& stream) {
    ZqDelimitedTextOptions& options = stream.GetOptions();
    uint32 titleFields = 0;
    if (options.SkipsHeader()) {
        // Cleared before the nested call, which would otherwise recurse without end. A header
        // wider than a fixed record still counts as skipped: 5 titles read into 3 fields give
        // kDelimitedTooManyFields with fFieldsInData at 5.
        options.SetSkipsHeader(false);
        Read(stream);
        if (fStatus != kDelimitedRecordRead && fStatus != kDelimitedTooManyFields)
            return *this;
        titleFields = fFieldsInData;
    }
    fTitleFields = titleFields;
    if (fGrowable)
        ClearFields();
    try {
        fStatus = ReadFields(stream);
    } catch (const std::bad_alloc&) {
        // A field too long for the memory there is: the record stops where it was.
        fStatus = kDelimitedOutOfMemory;
    }
    fPosition = stream.GetTextStream() ? stream.GetTextStream()->Tell() : -1;
    return *this;
}

DelimitedReadStatus ZqDelimitedRecord::ReadFields(ZqDelimitedTextStream& stream) {
    const ZqTextStream* text = stream.GetTextStream();
    DelimitedReadStatus status = kDelimitedRecordRead;
    uint32 read = 0;  // fields of the record filled so far
    fFieldsInData = 0;
    for (uint32 i = 0;; ++i) {
        // The fields that lie whole in the stream's buffered bytes are read in one go, into
        // the room the record has; the field after them is read on its own.
        const uint32 room = fGrowable ? fCapacity - i : (i < fCount ? fCount - i : 0);
        // Once Reserve has failed, i can pass fCapacity and room wraps around; the status test
        // keeps that value from being used.
        if (status == kDelimitedRecordRead && room > 0) {
            const uint32 whole = stream.ReadFieldsInBlocks(fFields + i, room);
            i += whole;
            read = i;
            fFieldsInData = i;
            if (fGrowable)
                fCount = i;
            if (whole > 0 && stream.IsEndOfRecord())
                break;
        }
        fFieldsInData = i + 1;
        // Surplus fields are still read, into fScratch, so that the stream reaches the end of the
        // record and fFieldsInData counts them.
        if (!fGrowable && i >= fCount) {
            if (status == kDelimitedRecordRead)
                status = kDelimitedTooManyFields;
        } else if (fGrowable && status == kDelimitedRecordRead && i >= fCount) {
            // Grows in steps of 16: an i of 16 asks for room for 32.
            if (i >= fCapacity && !Reserve((i / kGrowthStep + 1) * kGrowthStep))
                status = kDelimitedOutOfMemory;
            else
                fCount = i + 1;
        }
        const bool keep = status == kDelimitedRecordRead;
        U16String& field = keep ? fFields[i] : fScratch;
        stream.ReadField(field);
        if (keep)
            read = i + 1;
        const int16 state = text ? text->GetState() : static_cast<int16>(ZqStream::kBad);
        if (state == ZqStream::kGood) {
            if (stream.IsEndOfRecord())
                break;
            continue;
        }
        if (state & ZqStream::kEnd) {
            // Input that ends with nothing in the first field holds no record, while a last record
            // without a line end, such as a,b, still counts as read.
            if (i == 0 && keep && field.empty()) {
                status = kDelimitedEndOfInput;
                read = 0;
                fFieldsInData = 0;
            }
        } else {
            status = (state & ZqStream::kBad) ? kDelimitedStreamBad : kDelimitedStreamFailed;
        }
        break;
    }
    if (fGrowable) {
        fCount = read;
    } else {
        // Without this a fixed record would keep text of the record before: 2 fields read into 4
        // clear the last two.
        for (uint32 i = read; i < fCount; ++i)
            fFields[i].clear();
    }
    return status;
}
