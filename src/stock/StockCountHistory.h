#pragma once

#include "data/Dataset.h"

class TDM;

// The "Stock Count History" dialog's data: every applied count, and the
// lines of the one chosen.
class StockCountHistory {
public:
    explicit StockCountHistory(TDM& dm);

    // Lists the counts and chooses the first.
    void open();
    Dataset& heads() { return m_heads; }
    Dataset& lines() { return m_lines; }
    // Chooses the count on that row of the upper list and lists its lines.
    void choose(int row);
    // The chosen count's StMID, 0 when there is none.
    int chosenCount() const;
    void close();

private:
    void loadLines();

    TDM& m_dm;
    Dataset m_heads;
    Dataset m_lines;
};
