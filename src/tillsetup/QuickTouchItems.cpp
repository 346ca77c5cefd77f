/*
 * Edits the 36 item buttons of one category at a time. open loads the stock list, the categories
 * (department buttons that are not empty) and the first category's buttons. chooseCategory saves
 * the shown category, when allowed, before loading another. Search, drops and clears act on the
 * item list and the buttons in memory, and save replaces the category's rows in QTSelect.
 * m_current and m_loaded tell the other methods whether anything is shown.
 */
#include "tillsetup/QuickTouchItems.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "ui/RunValues.h"

QuickTouchItems::QuickTouchItems(TDM& dm, Notifier& notifier, RunValues& run)
    : TouchLayout(kButtons), m_dm(dm), m_notifier(notifier), m_run(run)
{
}

bool QuickTouchItems::open()
{
    // Reset first, so a failed open leaves nothing shown: save, reset and loadButtons do nothing
    // while m_current is -1.
    m_loaded = false;
    m_current = -1;
    openItems({QStringLiteral("Select * from Stock"), {}});
    if (m_items.isEmpty()) {
        close();
        m_notifier.errorCloses(QStringLiteral("No Inventory Items on file"));
        return false;
    }
    loadCategories();
    if (m_categories.isEmpty()) {
        close();
        m_notifier.errorCloses(QStringLiteral("No Quick Touch categories on file"));
        return false;
    }
    setFaceColour(TouchButton::kDefaultFace);
    m_current = 0;
    loadButtons();
    // Set last, so chooseCategory saves only after a full load.
    m_loaded = true;
    return true;
}

void QuickTouchItems::close()
{
    m_items.close();
    m_loaded = false;
}

void QuickTouchItems::loadCategories()
{
    m_categories.clear();
    // A department button counts as a category only when its description is not the kEmpty marker.
    // Categories follow QTdIdx order.
    auto rows = m_dm.DBConnect().select(QStringLiteral("Select QTdCaption, QTdDesc, QTdIdx from QTDSelect "
                                                       "where QTdDesc <> :empty order by QTDIdx"),
                                        {{"empty", TouchButton::kEmpty}});
    while (rows.next())
        m_categories.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toInt()});
}

void QuickTouchItems::openItems(const Statement& st)
{
    m_lastSearch = st;
    m_items.setDatabase(&m_dm.DBConnect());
    m_items.setSql(st.sql);
    m_items.setPaging(Dataset::kListPageRows); // the whole item file without a search
    m_items.open(st.params);
}

// LoadQTButtons: the category's retail items, and its stored rows on buttons
// 1, 2, 3, ... in their order, whatever numbers they carry.
void QuickTouchItems::loadButtons()
{
    if (m_current < 0)
        return;
    const Category& c = m_categories.at(m_current);
    // Showing a category also replaces the item list with that department's retail items, dropping
    // any search.
    openItems({QStringLiteral("Select * from Stock where StkDept = :dept and StkRetail = 1"),
               {{"dept", c.description}}});
    QList<TouchButton> buttons;
    auto rows = m_dm.DBConnect().select(
        QStringLiteral("Select QTCaption, QTDesc, QTCode, QTBtnColor, QTFontColor from QTSelect "
                       "where QTdIdx = :n order by QTIdx"),
        {{"n", c.index}});
    // Rows are packed in QTIdx order: rows numbered 3 and 7 land on buttons 1 and 2. Rows past the
    // 36th are left out.
    while (buttons.size() < kButtons && rows.next())
        buttons.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                        rows.value(3).toInt(), rows.value(4).toInt()});
    // The buttons left over are blank.
    while (buttons.size() < kButtons)
        buttons.append(
            {TouchButton::kEmpty, QString(), QString(), TouchButton::kDefaultFace, TouchButton::kWhite});
    setButtons(buttons);
}

void QuickTouchItems::chooseCategory(int i)
{
    if (i < 0 || i >= m_categories.size())
        return;
    // If save throws, m_current still names the old category and nothing new is loaded.
    if (m_loaded && canSave())
        save();
    m_current = i;
    loadButtons();
}

void QuickTouchItems::reset()
{
    // Before open, or when the user answers No, the buttons in memory stay as they are.
    if (m_current < 0 ||
        !m_notifier.ask(QStringLiteral("Are you sure you want to revert to the saved setup?")))
        return;
    loadButtons();
}

void QuickTouchItems::search(const QString& text)
{
    // Text that searchApplies rejects for kMinSearchChars (4) lists the whole stock file again.
    if (!kit::searchApplies(text, kMinSearchChars)) {
        openItems({QStringLiteral("Select * from Stock"), {}});
        return;
    }
    openItems(
        {QStringLiteral("Select * from Stock where ") +
             kit::likeAny(m_dm.DBConnect().dialect(), {QStringLiteral("StkDesc")}, QStringLiteral("search")),
         {{"search", kit::likePattern(text)}}});
}

void QuickTouchItems::showInList(const TouchButton& button)
{
    m_items.locate(QStringLiteral("StkDesc"), button.description);
}

bool QuickTouchItems::dropItem(int n)
{
    if (!m_items.isOpen() || m_items.isEmpty())
        return false;
    const QString code = m_items.field(QStringLiteral("StkCode")).asString();
    // A longer code does not fit the button's row: the whole category could not be saved.
    if (code.size() > kCodeLength) {
        m_notifier.errorCloses(
            QStringLiteral("Item codes of more than 10 characters cannot be placed on a button"));
        return false;
    }
    place(n, m_items.field(QStringLiteral("StkDesc")).asString(), code);
    return true;
}

bool QuickTouchItems::assignToSelected()
{
    // A selected() value not above 0 skips dropItem, since button numbers start at 1.
    return selected() > 0 && dropItem(selected());
}

void QuickTouchItems::clearSelected()
{
    if (TouchButton* b = selectedButton())
        *b = {TouchButton::kEmpty, TouchButton::kEmpty, QString(), TouchButton::kDefaultFace, b->text};
}

bool QuickTouchItems::canSave() const
{
    return m_run.canAdd();
}

void QuickTouchItems::save()
{
    if (m_current < 0)
        return;
    const int category = m_categories.at(m_current).index;
    Database& db = m_dm.DBConnect();
    Transaction tx(db);
    // Delete then insert: the stored rows become exactly 36, numbered 1 to 36, blank buttons
    // included, whatever numbers they had before.
    db.exec(QStringLiteral("Delete from QTSelect where QTDIdx = :n"), {{"n", category}});
    for (int n = 1; n <= kButtons; ++n) {
        const TouchButton& b = button(n);
        db.exec(QStringLiteral("insert into QTSelect (QTIdx, QTDesc, QTCaption, QTCode, QTBtnColor, "
                               "QTFontColor, QTDIdx) values (:i, :d, :c, :k, :f, :t, :n)"),
                {{"i", n},
                 {"d", b.description},
                 {"c", b.caption},
                 {"k", b.code},
                 {"f", b.face},
                 {"t", b.text},
                 {"n", category}});
    }
    tx.commit();
}
