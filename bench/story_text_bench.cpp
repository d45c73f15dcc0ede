// Grows one story to a size given in megabytes of UTF-16 text (50 when not given) by inserting
// pieces of 40 units before its closing CR, as an import grows a story, then reads it back
// through the text strand's pieces. Prints the processor time of the appends and the appends
// per second, the process's peak memory above what it held before the story grew, and the rate
// of the read. Run it once a process: the peak is the process's own.
//
//   story_text_bench [megabytes]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/testing/document_builder.h"
#include "host/testing/reset.h"
#include "host/text_model.h"
#include "host/text_reading.h"
#include "run_figures.h"

namespace {

constexpr int kPieceUnits = 40;

// Pieces of 40 units that differ from one another, a surrogate pair in every tenth.
std::u16string Piece(int n) {
    std::u16string piece = u"Record " + std::u16string(1, static_cast<char16_t>(u'A' + n % 26)) + u", ";
    if (n % 10 == 0)
        piece += u"\U0001F600";
    while (piece.size() < kPieceUnits)
        piece += static_cast<char16_t>(u'a' + (static_cast<std::size_t>(n) + piece.size()) % 26);
    piece.back() = n % 5 == 0 ? u'\r' : u' ';
    return piece;
}

}  // namespace

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
    const long units = megabytes * 1024 * 1024 / 2;
    host::testing::ResetStandIn();
    int status = 0;
    {
        host::testing::DocumentBuilder doc;
        InterfacePtr<ITextModel> model(doc.GetDataBase(), doc.AddStory(u""), UseDefaultIID());
        const long before = bench::PeakKilobytes();
        const double start = bench::ProcessorSeconds();
        long appends = 0;
        for (int n = 0; model->TotalLength() < units; ++n, ++appends) {
            if (!model->Insert(model->TotalLength() - 1, Piece(n))) {
                std::fprintf(stderr, "story_text_bench: an append was refused\n");
                return 1;
            }
        }
        const double grown = bench::ProcessorSeconds() - start;
        const long peak = bench::PeakKilobytes() - before;

        // Read back piece by piece, as the import's readers do.
        InterfacePtr<ITextStrand> strand(static_cast<ITextStrand*>(
            model->QueryStrand(host::kTextStrandBoss, PMIID{ITextStrand::kDefaultIID})));
        const double readStart = bench::ProcessorSeconds();
        unsigned long sum = 0;
        for (int32 at = 0; at < model->TotalLength();) {
            int32 chars = 0;
            const TextChunk piece = strand->FindChunk(at, &chars);
            if (piece.length <= 0) {
                status = 1;
                break;
            }
            for (int32 i = 0; i < piece.length; ++i)
                sum += piece.units[i];
            at += piece.length;
        }
        const double read = bench::ProcessorSeconds() - readStart;
        std::printf(
            "story of %ld MB (%d units) grown by %ld appends of %d units: %.2f s, %.0f appends/s, "
            "peak memory %.1f MB above the start (%.2fx the text); read in pieces: %.3f s, "
            "%.0f MB/s (sum %lu)\n",
            megabytes, model->TotalLength(), appends, kPieceUnits, grown,
            static_cast<double>(appends) / grown, static_cast<double>(peak) / 1024,
            static_cast<double>(peak) * 1024 / (2.0 * model->TotalLength()), read,
            2.0 * model->TotalLength() / 1048576 / read, sum);
    }
    host::testing::ResetStandIn();
    return status;
}
