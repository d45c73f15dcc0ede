// Pages drawn into files: pdf and png.

#include <cstdio>

#include "action_run.h"
#include "action_table.h"
#include "action_words.h"
#include "host_program/page_output.h"

namespace host_program {
namespace {

// The largest PNG resolution: an A4 page is then about 9,900 pixels high.
constexpr int32_t kLargestDpi = 1200;

// Reads "3" as pages 3 to 3 and "2-5" as 2 to 5. Without a dash, find gives npos, so substr takes
// the whole value as the first page.
const ActionOption kPagesOption{
    "pages", "a page number from 1, or a range N-M", [](const std::string& value, Action& action) {
        const std::size_t dash = value.find('-');
        int32_t first = 0, last = 0;
        if (!ReadNumber(value.substr(0, dash), first) || first < 1)
            return false;
        last = first;
        // The last page may equal the first, so "4-4" passes and "5-2" is refused.
        if (dash != std::string::npos && (!ReadNumber(value.substr(dash + 1), last) || last < first))
            return false;
        // Stored only after both ends have passed, so a refused value leaves the action's pages as
        // they were.
        action.draw.pages = std::pair{first, last};
        return true;
    }};
const ActionOption kViewOption{"view", "screen or print", [](const std::string& value, Action& action) {
                                   // The match is exact and case-sensitive: "Print" is refused,
                                   // not taken as screen.
                                   if (value != "screen" && value != "print")
                                       return false;
                                   action.draw.print = value == "print";
                                   return true;
                               }};
const ActionOption kEdgesOption{"edges", "0 or 1", [](const std::string& value, Action& action) {
                                    std::optional<bool> edges;
                                    if (!ReadFlag(value, edges))
                                        return false;
                                    // Dereferenced only after ReadFlag has succeeded, which is
                                    // what fills the optional.
                                    action.draw.edges = *edges;
                                    return true;
                                }};
const ActionOption kDpiOption{"dpi", "a resolution from 1 to 1200",
                              [](const std::string& value, Action& action) {
                                  int32_t dpi = 0;
                                  // Both bounds are included: 1 and 1200 pass, 0 and 1201 do not.
                                  if (!ReadNumber(value, dpi) || dpi < 1 || dpi > kLargestDpi)
                                      return false;
                                  action.draw.dpi = dpi;
                                  return true;
                              }};

// A password's source: a file's first line or a line of standard input. The password itself is

// Pictures that cannot be drawn are told on standard error, once each.
ActionResult DrawPages(ActionRun& run, const Action& action, bool pdf) {
    const std::string name = pdf ? "pdf" : "png";
    // Holds `name` by reference, so it may be called only while DrawPages runs. It prints every
    // message it is given and drops no repeats itself.
    const auto warn = [&name](const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), message.c_str());
    };
    const PageOutputResult result = pdf ? WritePDFPages(run.db, action.operands[0], action.draw, warn)
                                        : WritePNGPages(run.db, action.operands[0], action.draw, warn);
    // A bad request becomes a usage error and an unwritten file a document error, each with the
    // writer's message. Any other kind, including one added later, counts as success.
    switch (result.kind) {
    case PageOutputResult::kBadRequest:
        return {kUsage, result.message};
    case PageOutputResult::kNotWritten:
        return {kDocument, result.message};
    default:
        return {kOk, {}};
    }
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. It has no dpi, so a pdf action's resolution is not set from here.
const std::vector<ActionOption>& PdfOptions() {
    static const std::vector<ActionOption> kOptions = {kPagesOption, kViewOption, kEdgesOption};
    return kOptions;
}

const std::vector<ActionOption>& PngOptions() {
    static const std::vector<ActionOption> kOptions = {kDpiOption, kPagesOption, kViewOption, kEdgesOption};
    return kOptions;
}

ActionResult RunPdf(ActionRun& run, Action& action) { return DrawPages(run, action, true); }

ActionResult RunPng(ActionRun& run, Action& action) { return DrawPages(run, action, false); }

}  // namespace host_program
