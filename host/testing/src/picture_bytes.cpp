/*
 * Builds small picture and PDF files in memory whose headers carry the sizes the caller asks for.
 * They hold structure but no picture data, so they suit code that reads dimensions and not code
 * that decodes pixels. The picture builders write numbers through the byte-order helpers, as each
 * format sets its own order; the PDF is put together as text, because its cross-reference table
 * needs the byte offset of each object.
 */
#include "host/testing/picture_bytes.h"

#include <cstdio>
#include <initializer_list>

namespace host::testing {
namespace {

// Writes the lowest count bytes, highest first: 13 in 4 bytes becomes 0, 0, 0, 13. Higher bits
// that do not fit are dropped.
void PutBigEndian(std::vector<uint8>& bytes, uint32 value, int count) {
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8>(value >> shift));
}

void PutLittleEndian(std::vector<uint8>& bytes, uint32 value, int count) {
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8>(value >> (8 * i)));
}

// Byte by byte: GCC 12 at -O2 misreads vector::insert of a short list as an overrun.
void Append(std::vector<uint8>& bytes, std::initializer_list<uint8> more) {
    for (uint8 byte : more)
        bytes.push_back(byte);
}

void Put(std::vector<uint8>& bytes, uint32 value, int count, bool bigEndian) {
    bigEndian ? PutBigEndian(bytes, value, count) : PutLittleEndian(bytes, value, count);
}

std::string Box(const PMRect& box) {
    char text[128];
    // %g keeps six significant digits and drops trailing zeros: 612 prints as 612 and 1234.567 as
    // 1234.57.
    std::snprintf(text, sizeof text, "[%g %g %g %g]", box.left, box.top, box.right, box.bottom);
    return text;
}

}  // namespace

std::vector<uint8> PNGBytes(uint32 width, uint32 height) {
    std::vector<uint8> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length covers the chunk's data only: two 4-byte sizes and five single bytes make 13.
    PutBigEndian(bytes, 13, 4);
    Append(bytes, {'I', 'H', 'D', 'R'});
    PutBigEndian(bytes, width, 4);
    PutBigEndian(bytes, height, 4);
    Append(bytes, {8, 2, 0, 0, 0, 0, 0, 0, 0});
    Append(bytes, {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    return bytes;
}

std::vector<uint8> GIFBytes(uint16 width, uint16 height) {
    std::vector<uint8> bytes{'G', 'I', 'F', '8', '9', 'a'};
    PutLittleEndian(bytes, width, 2);
    PutLittleEndian(bytes, height, 2);
    Append(bytes, {0, 0, 0, ';'});
    return bytes;
}

std::vector<uint8> JPEGBytes(uint16 width, uint16 height) {
    std::vector<uint8> bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F',
                             0,    1,    1,    0,    0,    72,   0,   72,  0,   0};
    Append(bytes, {0xFF, 0xC0, 0x00, 0x11, 8});
    // JPEG stores the height before the width, the reverse of the PNG and GIF above.
    PutBigEndian(bytes, height, 2);
    PutBigEndian(bytes, width, 2);
    Append(bytes, {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1, 0xFF, 0xD9});
    return bytes;
}

std::vector<uint8> TIFFBytes(uint32 width, uint32 height, bool bigEndian) {
    std::vector<uint8> bytes =
        bigEndian ? std::vector<uint8>{'M', 'M', 0, 42} : std::vector<uint8>{'I', 'I', 42, 0};
    // Offset of the directory, which follows directly: 4 bytes of signature and this 4-byte field
    // make 8.
    Put(bytes, 8, 4, bigEndian);
    Put(bytes, 2, 2, bigEndian);
    Put(bytes, 256, 2, bigEndian);  // width as a long
    Put(bytes, 4, 2, bigEndian);
    Put(bytes, 1, 4, bigEndian);
    Put(bytes, width, 4, bigEndian);
    Put(bytes, 257, 2, bigEndian);  // length as a short
    Put(bytes, 3, 2, bigEndian);
    Put(bytes, 1, 4, bigEndian);
    // A short fills only the first half of the 4-byte value field in either byte order, so two
    // zero bytes follow it. A height above 65535 loses its upper bits here.
    Put(bytes, height, 2, bigEndian);
    Put(bytes, 0, 2, bigEndian);
    // A next-directory offset of 0 ends the chain.
    Put(bytes, 0, 4, bigEndian);
    return bytes;
}

std::vector<uint8> PDFBytes(const PMRect& mediaBox, const PMRect& cropBox, int32 rotate, int32 pages) {
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    // Objects 1 and 2 are the catalog and the page tree, so pages start at 3: two pages give "3 0
    // R 4 0 R ".
    for (int32 i = 0; i < pages; ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    for (int32 i = 0; i < pages; ++i)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + Box(mediaBox) + " /CropBox " +
                          Box(cropBox) + " /Rotate " + std::to_string(rotate) + " >>");
    std::string text = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so the offset points at the first digit of its
        // number.
        offsets.push_back(text.size());
        text += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = text.size();
    // The count is one more than the objects because entry 0 heads the list of free entries.
    text += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[32];
        // Entries have a fixed length of 20 bytes, which is why the offset is padded to ten digits
        // and a space stands before the newline.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        text += entry;
    }
    text += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    return std::vector<uint8>(text.begin(), text.end());
}

}  // namespace host::testing
