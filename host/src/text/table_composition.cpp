// Laying tables out for the composer.

#include "table_composition.h"

#include <algorithm>

namespace host {

// Measures the text of table cells and takes table frames off rows that are to be laid out again.
// FitCellText adds up the lines that BreakCellText hands it, while UnshowTableRows and ShowsARow
// read the frame lists that the table's layout keeps for each row.
CellTextFit FitCellText(const ITextModel* model, MetricsReader& metrics, const InlineFrames& inlines,
                        int32 threadID, PMReal width, PMReal limit) {
    CellTextFit fit;
    BreakCellText(model, metrics, inlines, threadID, width,
                  [&](TextReader&, int32, const LineBreak& line, PMReal, const LineSetting&) {
                      if (fit.height + line.largestSize > limit + kSlack)
                          fit.overset = true;
                      // Lines past the limit still count, so the height is that of the whole text.
                      fit.height += line.height;
                  });
    return fit;
}

std::vector<UID> UnshowTableRows(const UIDRef& table, int32 fromRow) {
    InterfacePtr<ITableLayout> layout(table, UseDefaultIID());
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!layout || !model)
        return {};
    IDataBase* db = table.GetDataBase();
    std::vector<UID> frames;
    for (int32 row = std::max(fromRow, 0); row < model->GetRowCount(); ++row) {
        // The last entry of a shown row is the table itself.
        for (int32 n = 0; n + 1 < layout->GetRowFrameCount(row); ++n) {
            const UID frame = layout->GetNthRowFrameUID(row, n);
            // A frame showing several rows is listed on each of them but must be handled once.
            if (std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
        }
    }
    // The frames have to be gathered before this call, as the loop above reads them from the row
    // lists.
    layout->ClearRowFrames(fromRow);
    std::vector<UID> spare;
    for (UID frame : frames) {
        InterfacePtr<ITableFrame> shown(db, frame, UseDefaultIID());
        GridArea area;
        if (shown && !shown->GetShownArea(&area) && area.topRow < fromRow)
            shown->Set(table.GetUID(), {area.topRow, 0, fromRow, model->GetColumnCount()}, kFalse);
        else if (shown && shown->GetShownArea(&area) && fromRow > 0)
            shown->Set(table.GetUID(), {0, 0, fromRow, model->GetColumnCount()}, kFalse);
        else
            spare.push_back(frame);
    }
    return spare;
}

bool ShowsARow(const ITableFrame* frame, UID uid) {
    InterfacePtr<ITableLayout> layout(frame->GetTableModelRef(), UseDefaultIID());
    InterfacePtr<ITableModel> model(frame->GetTableModelRef(), UseDefaultIID());
    for (int32 row = 0; layout && model && row < model->GetRowCount(); ++row) {
        for (int32 n = 0; n < layout->GetRowFrameCount(row); ++n) {
            if (layout->GetNthRowFrameUID(row, n) == uid)
                return true;
        }
    }
    return false;
}

}  // namespace host
