// Reads comma-separated UTF-8 text the way an import reads its data file: a file agent, a text
// stream folding line ends, and one growable record per read. Prints the bytes per second and
// records per second.
//
//   delimited_bench --generate <file> <megabytes>   writes a sample file
//   delimited_bench <file>                          reads it

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/delimited_record.h"
#include "foundation/file_stream_agent.h"

namespace {

// Records of 10 fields: words, numbers, accented text and a euro sign, and now and then a
// quoted field holding separators, doubled quotes and line ends.
int Generate(const char* path, long megabytes) {
    static const char* const kWords[] = {"alpha", "Bravo", "charlie", "Délta",   "echo", "foxtrot",
                                         "golf",  "hôtel", "India",   "juliett", "kilo", "Lima"};
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return 1;
    const long long target = static_cast<long long>(megabytes) * 1000 * 1000;
    long long written = 0;
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    std::string record;
    for (long long n = 0; written < target; ++n) {
        record.clear();
        for (int field = 0; field < 10; ++field) {
            if (field > 0)
                record += ',';
            const unsigned kind = next() % 16;
            if (kind == 0) {
                record += "\"";
                record += kWords[next() % 12];
                record += ", \"\"quoted\"\"\nsecond line, ";
                record += kWords[next() % 12];
                record += "\"";
            } else if (kind < 5) {
                record += std::to_string(next() * 37 + n);
            } else if (kind == 5) {
                record += "\"12,50 €\"";
            } else {
                record += kWords[next() % 12];
                record += ' ';
                record += kWords[next() % 12];
            }
        }
        record += "\r\n";
        out << record;
        written += static_cast<long long>(record.size());
    }
    return out ? 0 : 1;
}

int Read(const char* path) {
    ZqFile file;
    const U16String text = U16FromUTF8(path, static_cast<int32>(std::strlen(path)));
    file.SetPath(text.data(), static_cast<int32>(text.size()));
    const auto start = std::chrono::steady_clock::now();
    ZqFileStreamAgent agent(kZqEncodingUTF8);
    if (agent.Open(file, ZqFileAgentBase::kRead, 0) != noErr) {
        std::fprintf(stderr, "cannot open %s: %d\n", path, agent.GetLastError());
        return 1;
    }
    const int64 bytes = agent.GetLength();
    ZqDelimitedTextOptions options;
    ZqDelimitedTextStream stream(std::make_unique<ZqTextStream>(&agent, kZqEncodingUTF8, 1), options);
    ZqDelimitedRecord record;
    long long records = 0;
    long long fields = 0;
    while (record.Read(stream).GetStatus() == kDelimitedRecordRead) {
        ++records;
        fields += record.GetFieldCount();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("corvel: %lld records, %lld fields, %.2f s, %.1f MB/s, %.0f records/s, %d replaced\n",
                records, fields, seconds, static_cast<double>(bytes) / 1e6 / seconds,
                static_cast<double>(records) / seconds, stream.GetTextStream()->GetReplacementCount());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--generate") == 0)
        return Generate(argv[2], std::atol(argv[3]));
    if (argc == 2)
        return Read(argv[1]);
    std::fprintf(stderr, "usage: delimited_bench --generate <file> <megabytes> | delimited_bench <file>\n");
    return 2;
}
