#pragma once

#include "reports/ReportEngine.h"

#include <memory>

class QIODevice;

// A report's PDF drawn on cairo's PDF surface, page by page as the pages
// come: selectable text in embedded subsets of the font files the preview
// draws with (a character the report's font lacks in the font Qt falls back
// to), each text where the painter puts it. Throws CannotDraw when a page
// holds what it cannot draw that way (a font without a file fontconfig
// knows, a text of several lines), ExportError when the output fails.
class CairoPdf {
public:
    CairoPdf(const RenderedReport& frame, QIODevice& out);
    ~CairoPdf();
    CairoPdf(const CairoPdf&) = delete;
    CairoPdf& operator=(const CairoPdf&) = delete;

    void add(const RenderedPage& page);
    void finish(); // writes the rest of the document

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
