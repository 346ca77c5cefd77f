#include "reports/CairoPdf.h"

#include "reports/PageCanvas.h"
#include "reports/ReportExport.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <mutex>
#include <optional>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QIODevice>
#include <QPageLayout>
#include <QRawFont>
#include <QTextLayout>
#include <vector>

namespace {
// Which of the files fontconfig lists for a family and style Qt draws with
// (a font often comes as OpenType, Type 1 and PFB) is the one Qt loaded:
// the one whose glyphs for the printable ASCII characters are Qt's. Found
// once per process for each font and the glyphs Qt has for it.
class FontFiles {
public:
    struct File {
        QByteArray path;
        int index = 0;
    };

    static std::optional<File> of(const QRawFont& raw)
    {
        QString probe;
        for (char16_t c = 0x21; c < 0x7f; ++c)
            probe += QChar(c);
        const QList<quint32> want = raw.glyphIndexesForString(probe);
        QString key = raw.familyName() + u'|' + raw.styleName();
        for (quint32 g : want)
            key += u',' + QString::number(g);
        static std::mutex mutex;
        static QHash<QString, std::optional<File>> known;
        const std::lock_guard lock(mutex);
        auto it = known.constFind(key);
        if (it == known.cend())
            it = known.insert(key, FontFiles().find(raw, probe, want));
        return *it;
    }

private:
    FontFiles() { FT_Init_FreeType(&m_ft); }
    ~FontFiles() { FT_Done_FreeType(m_ft); }

    std::optional<File> find(const QRawFont& raw, const QString& probe, const QList<quint32>& want) const
    {
        const QByteArray family = raw.familyName().toUtf8(), style = raw.styleName().toUtf8();
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.constData()));
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, nullptr);
        FcFontSet* files = FcFontList(nullptr, pattern, objects);
        std::optional<File> found;
        for (int i = 0; files && i < files->nfont && !found; ++i) {
            FcChar8* path = nullptr;
            int index = 0;
            FcPatternGetString(files->fonts[i], FC_FILE, 0, &path);
            FcPatternGetInteger(files->fonts[i], FC_INDEX, 0, &index);
            if (path && sameWeight(files->fonts[i], raw) &&
                sameGlyphs(reinterpret_cast<const char*>(path), index, probe, want))
                found = File{QByteArray(reinterpret_cast<const char*>(path)), index};
        }
        if (files)
            FcFontSetDestroy(files);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return found;
    }

    // Not a regular file Qt draws bold (or the other way): cairo would not.
    static bool sameWeight(FcPattern* file, const QRawFont& raw)
    {
        double weight = FC_WEIGHT_REGULAR;
        int whole = 0;
        if (FcPatternGetInteger(file, FC_WEIGHT, 0, &whole) == FcResultMatch)
            weight = whole;
        else
            FcPatternGetDouble(file, FC_WEIGHT, 0, &weight);
        return qAbs(FcWeightToOpenTypeDouble(weight) - raw.weight()) < 150;
    }

    bool sameGlyphs(const char* file, int index, const QString& probe, const QList<quint32>& want) const
    {
        FT_Face face = nullptr;
        if (FT_New_Face(m_ft, file, index, &face) != 0)
            return false;
        bool same = want.size() == probe.size();
        for (int i = 0; same && i < int(probe.size()); ++i)
            same = FT_Get_Char_Index(face, probe.at(i).unicode()) == want.at(i);
        FT_Done_Face(face);
        return same;
    }

    FT_Library m_ft = nullptr;
};

// A cairo face of the font file Qt draws `raw` with, or null.
cairo_font_face_t* cairoFace(const QRawFont& raw)
{
    const std::optional<FontFiles::File> file = FontFiles::of(raw);
    if (!file)
        return nullptr;
    // Only the file and its face: cairo loads it as it is, unhinted.
    FcPattern* only = FcPatternCreate();
    FcPatternAddString(only, FC_FILE, reinterpret_cast<const FcChar8*>(file->path.constData()));
    FcPatternAddInteger(only, FC_INDEX, file->index);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(only);
    FcPatternDestroy(only);
    return face;
}

// The report's fonts and those Qt falls back to, as cairo fonts of the same
// files at the same size; one of each for the document.
class Fonts {
public:
    explicit Fonts(cairo_t* cr) : m_cr(cr)
    {
        m_options = cairo_font_options_create();
        cairo_font_options_set_hint_style(m_options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(m_options, CAIRO_HINT_METRICS_OFF);
    }
    ~Fonts()
    {
        for (cairo_scaled_font_t* f : std::as_const(m_scaled))
            cairo_scaled_font_destroy(f);
        cairo_font_options_destroy(m_options);
    }

    cairo_scaled_font_t* of(const QRawFont& raw)
    {
        const QString key =
            raw.familyName() + u'|' + raw.styleName() + u'|' + QString::number(raw.pixelSize());
        if (cairo_scaled_font_t* f = m_scaled.value(key))
            return f;
        cairo_font_face_t* face = cairoFace(raw);
        if (!face)
            throw CannotDraw("no font file for " + key.toStdString());
        cairo_matrix_t size, ctm;
        cairo_matrix_init_scale(&size, raw.pixelSize(), raw.pixelSize());
        cairo_get_matrix(m_cr, &ctm);
        cairo_scaled_font_t* f = cairo_scaled_font_create(face, &size, &ctm, m_options);
        cairo_font_face_destroy(face);
        if (cairo_scaled_font_status(f) != CAIRO_STATUS_SUCCESS) {
            cairo_scaled_font_destroy(f);
            throw CannotDraw("cairo cannot use the font file for " + key.toStdString());
        }
        m_scaled.insert(key, f);
        return f;
    }

private:
    cairo_t* m_cr;
    cairo_font_options_t* m_options;
    QHash<QString, cairo_scaled_font_t*> m_scaled;
};

// Draws pages on a cairo context whose units are decipoints. A text of
// printable ASCII takes its glyphs and advances from its font's table; any
// other text takes the glyphs, fallback fonts and positions of Qt's own
// text layout.
class CairoCanvas : public PageCanvas {
public:
    explicit CairoCanvas(cairo_t* cr) : m_cr(cr), m_fonts(cr)
    {
        for (int f = 0; f < kFonts; ++f) {
            m_faces.emplace_back(RenderItem::Font(f));
            m_scaled[f] = m_fonts.of(m_faces.back().raw);
        }
    }

    void fill(QRgb colour, const QList<QRectF>& rects) override
    {
        setColour(colour);
        for (const QRectF& r : rects)
            cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
        cairo_fill(m_cr);
    }

    void rule(const QRectF& line) override { m_rules << line; }

    // The page's rules in one stroke and its plain texts in one call per
    // font and colour: cairo's cost is per drawing call more than per glyph.
    void flush() override
    {
        if (!m_rules.isEmpty()) {
            // The painter's pen for rules: black, 5 wide, square ends.
            setColour(qRgb(0, 0, 0));
            cairo_set_line_width(m_cr, 5);
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE);
            for (const QRectF& line : std::as_const(m_rules)) {
                cairo_move_to(m_cr, line.left(), line.top());
                cairo_line_to(m_cr, line.right(), line.bottom());
            }
            cairo_stroke(m_cr);
            m_rules.clear();
        }
        for (Run& run : m_runs) {
            if (run.glyphs.empty())
                continue;
            const int n = int(run.glyphs.size());
            m_clusters.assign(size_t(n), {1, 1});
            setFont(m_scaled[run.font]);
            setColour(run.colour);
            cairo_show_text_glyphs(m_cr, run.latin1.constData(), int(run.latin1.size()), run.glyphs.data(), n,
                                   m_clusters.data(), n, cairo_text_cluster_flags_t(0));
            run.glyphs.clear();
            run.latin1.clear();
        }
    }

    void text(const RenderItem& it) override
    {
        if (it.text.isEmpty())
            return;
        const ReportFace& face = m_faces[size_t(it.font)];
        if (!TextPlacement::simpleFlags(it.flags))
            throw CannotDraw("text flags");
        if (!TextPlacement::oneLine(it.text) || face.height > it.rect.height() || !plainText(it, face))
            laidOutText(it, face);
    }

private:
    static constexpr int kFonts = int(RenderItem::Font::Mono) + 1;

    void setColour(QRgb c)
    {
        if (c == m_colour)
            return;
        m_colour = c;
        cairo_set_source_rgba(m_cr, qRed(c) / 255.0, qGreen(c) / 255.0, qBlue(c) / 255.0, qAlpha(c) / 255.0);
    }

    void setFont(cairo_scaled_font_t* f)
    {
        if (f != m_font)
            cairo_set_scaled_font(m_cr, f);
        m_font = f;
    }

    // A one-line ASCII text that fits its box, from its font's glyph table,
    // to the page's run of its font and colour.
    bool plainText(const RenderItem& it, const ReportFace& face)
    {
        qreal width = 0;
        if (!face.glyphs(it.text, m_indexes, m_positions, width) || width > it.rect.width())
            return false;
        Run& run = runOf(int(it.font), it.color.rgba());
        const QPointF at = TextPlacement::origin(it, width, face.ascent, face.height);
        for (int i = 0; i < int(m_indexes.size()); ++i)
            run.glyphs.push_back({m_indexes.at(i), at.x() + m_positions.at(i).x(), at.y()});
        run.latin1 += it.text.toLatin1();
        return true;
    }

    struct Run {
        int font = 0;
        QRgb colour = 0;
        QByteArray latin1; // one character a glyph
        std::vector<cairo_glyph_t> glyphs;
    };

    Run& runOf(int font, QRgb colour)
    {
        for (Run& run : m_runs)
            if (run.font == font && run.colour == colour)
                return run;
        m_runs.push_back({font, colour, {}, {}});
        return m_runs.back();
    }

    // Any other text of one line as Qt lays it out: its glyphs in the fonts
    // Qt chose, clipped to its box when it does not fit.
    void laidOutText(const RenderItem& it, const ReportFace& face)
    {
        if (std::any_of(it.text.begin(), it.text.end(), [](QChar c) { return c.unicode() < 0x20; }))
            throw CannotDraw("a text of several lines");
        setColour(it.color.rgba());
        QTextLayout layout(it.text, face.font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e9);
        layout.endLayout();
        const qreal width = line.naturalTextWidth();
        const qreal height = line.ascent() + line.descent();
        const QPointF at = TextPlacement::origin(it, width, line.ascent(), height);
        const bool clip = width > it.rect.width() || height > it.rect.height();
        if (clip) {
            cairo_save(m_cr);
            cairo_rectangle(m_cr, it.rect.x(), it.rect.y(), it.rect.width(), it.rect.height());
            cairo_clip(m_cr);
        }
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            m_glyphs.resize(size_t(glyphs.size()));
            for (int i = 0; i < int(glyphs.size()); ++i)
                m_glyphs[size_t(i)] = {glyphs.at(i), at.x() + positions.at(i).x(),
                                       at.y() - line.ascent() + positions.at(i).y()};
            setFont(m_fonts.of(run.rawFont()));
            cairo_show_glyphs(m_cr, m_glyphs.data(), int(glyphs.size()));
        }
        if (clip) {
            cairo_restore(m_cr);
            m_font = nullptr; // the restore brought back the font and colour of before
            m_colour = kNoColour;
            setColour(it.color.rgba());
        }
    }

    cairo_t* m_cr;
    Fonts m_fonts;
    std::vector<ReportFace> m_faces;
    cairo_scaled_font_t* m_scaled[kFonts] = {};
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
    std::vector<cairo_glyph_t> m_glyphs;
    std::vector<cairo_text_cluster_t> m_clusters;
    std::vector<Run> m_runs;
    QList<QRectF> m_rules;
    cairo_scaled_font_t* m_font = nullptr;
    static constexpr QRgb kNoColour = qRgba(1, 2, 3, 0); // not set yet
    QRgb m_colour = kNoColour;
};

cairo_status_t writeTo(void* device, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<QIODevice*>(device);
    return out->write(reinterpret_cast<const char*>(data), length) == qint64(length)
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}
} // namespace

struct CairoPdf::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::unique_ptr<CairoCanvas> canvas;

    ~Impl()
    {
        canvas.reset(); // its fonts before the context
        if (cr)
            cairo_destroy(cr);
        if (surface)
            cairo_surface_destroy(surface);
    }
};

CairoPdf::CairoPdf(const RenderedReport& frame, QIODevice& out) : d(std::make_unique<Impl>())
{
    // The page size in whole points, as the painter's writer gives it (and printers expect).
    const QSizeF points =
        QPageLayout(QPageSize(QPageSize::A4), frame.orientation, QMarginsF()).fullRectPoints().size();
    d->surface = cairo_pdf_surface_create_for_stream(writeTo, &out, points.width(), points.height());
    cairo_pdf_surface_set_metadata(d->surface, CAIRO_PDF_METADATA_TITLE, frame.title.toUtf8().constData());
    cairo_pdf_surface_set_metadata(d->surface, CAIRO_PDF_METADATA_CREATOR, "Brinvolt POS");
    d->cr = cairo_create(d->surface);
    if (cairo_status(d->cr) != CAIRO_STATUS_SUCCESS)
        throw ExportError("cannot start the PDF");
    cairo_scale(d->cr, 0.1, 0.1); // the pages' decipoints
    d->canvas = std::make_unique<CairoCanvas>(d->cr);
}

CairoPdf::~CairoPdf() = default;

void CairoPdf::add(const RenderedPage& page)
{
    drawPage(page, *d->canvas);
    cairo_show_page(d->cr);
    if (cairo_status(d->cr) != CAIRO_STATUS_SUCCESS)
        throw ExportError(cairo_status_to_string(cairo_status(d->cr)));
}

void CairoPdf::finish()
{
    d->canvas.reset();
    cairo_destroy(d->cr);
    d->cr = nullptr;
    cairo_surface_finish(d->surface);
    const cairo_status_t status = cairo_surface_status(d->surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw ExportError(cairo_status_to_string(status));
}
