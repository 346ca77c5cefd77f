// The list pages' "Export" and "Import", and the spreadsheet's columns named
// as the editors name their fields.
#include "debtors/DebtorListPage.h"
#include "debtors/DebtorSheet.h"
#include "debtors/EditDebtorPage.h"
#include "inventory/DepartmentPage.h"
#include "inventory/EditStockPage.h"
#include "inventory/InventorySheets.h"
#include "inventory/StockPage.h"
#include "purchasing/EditSupplierPage.h"
#include "purchasing/SupplierPage.h"
#include "purchasing/SupplierSheet.h"
#include "SheetFixture.h"
#include "ui/RunValues.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>

namespace {

class SheetPagesTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        run.rights.fill(true);
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
    }

    // Every text a page shows beside its fields: labels and tick boxes.
    static QStringList captions(QWidget* page)
    {
        QStringList out;
        for (QLabel* l : page->findChildren<QLabel*>())
            out << l->text();
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
            out << b->text();
        return out;
    }

    RunValues run;
    std::unique_ptr<PageContext> ctx;
};

TEST_P(SheetPagesTest, ColumnsAreTheEditorsCaptions)
{
    const struct {
        std::function<QWidget*(PageContext&)> editor;
        const SheetEntity& entity;
        QStringList unlabelled; // fields the editor shows without a caption of their own
    } cases[] = {
        {[](PageContext& c) { return new EditStockPage(c); }, InventorySheets::items(), {}},
        {[](PageContext& c) { return new EditSupplierPage(c); }, SupplierSheet::suppliers(), {}},
        {[](PageContext& c) { return new EditDebtorPage(c); }, DebtorSheet::debtors(), {"Postal code"}},
    };
    // "Address 2", "QTY To 1", "Retail (ea) 3": a caption the editor shows on several rows, numbered
    static const QRegularExpression numbered(QStringLiteral(" \\d$"));
    for (const auto& c : cases) {
        std::unique_ptr<QWidget> editor(c.editor(*ctx));
        const QStringList shown = captions(editor.get());
        for (const SheetField& f : c.entity.fields) {
            QString caption = f.caption;
            if (!shown.contains(caption))
                caption.remove(numbered);
            EXPECT_TRUE(shown.contains(caption) || c.unlabelled.contains(f.caption))
                << c.entity.name.toStdString() << ": " << f.caption.toStdString();
        }
    }
}

TEST_P(SheetPagesTest, ListPagesOfferExportAndImport)
{
    const std::function<QWidget*(PageContext&)> pages[] = {
        [](PageContext& c) { return new StockPage(c); },
        [](PageContext& c) { return new DepartmentPage(c); },
        [](PageContext& c) { return new SupplierPage(c); },
        [](PageContext& c) { return new DebtorListPage(c); },
    };
    for (const auto& make : pages) {
        std::unique_ptr<QWidget> page(make(*ctx));
        for (const char* name : {"Export", "Import"}) {
            auto* b = page->findChild<QAbstractButton*>(QString::fromLatin1(name));
            ASSERT_NE(b, nullptr) << page->objectName().toStdString() << " " << name;
            EXPECT_EQ(b->text(), QString::fromLatin1(name));
        }
    }
    // an import adds and edits: without both rights it is refused before any file is read
    run.rights.fill(true);
    run.rights[RunValues::kRAdd] = false;
    std::unique_ptr<QWidget> page(new DepartmentPage(*ctx));
    page->findChild<QAbstractButton*>(QStringLiteral("Import"))->click();
    EXPECT_EQ(notifier.last(), "An import adds and edits: it needs both rights");
}

BRINVOLT_ENGINES(SheetPagesTest);

} // namespace
