#pragma once

class QAbstractItemView;
class Dataset;

// Keeps a grid's current row and its dataset's current row together, both
// ways: clicking a row moves the dataset, moving the dataset selects the row.
void bindCurrentRow(QAbstractItemView* view, Dataset* ds);
