/*
 * Holds the 96 department buttons and the four page names in memory between open and save. open
 * loads the Dept list, the buttons from QTDSelect and the names from the run values, while the
 * edit methods change only memory. save writes the buttons and names back in one transaction and
 * then copies the names into the run values.
 */
#include "tillsetup/QuickTouchDepartments.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "ui/RunValues.h"

QuickTouchDepartments::QuickTouchDepartments(TDM& dm, Notifier& notifier, RunValues& run)
    : TouchLayout(kButtons), m_dm(dm), m_notifier(notifier), m_run(run),
      m_departments(nullptr, QStringLiteral("select * from Dept"))
{
}

bool QuickTouchDepartments::open()
{
    m_departments.setDatabase(&m_dm.DBConnect());
    m_departments.open();
    // Without departments there is nothing to drag, so the dataset is closed and open fails before
    // any button is loaded.
    if (m_departments.isEmpty()) {
        m_departments.close();
        m_notifier.errorCloses(QStringLiteral("No Departments have been set up"));
        return false;
    }
    loadButtons();
    // Names start from the run values, not the database, which is why save must copy them back
    // there as well.
    for (int p = 0; p < kPages; ++p)
        m_pageNames[std::size_t(p)] = m_run.departmentPageNames[std::size_t(p)];
    setFaceColour(TouchButton::kDefaultFace);
    m_page = 0;
    return true;
}

void QuickTouchDepartments::close()
{
    m_departments.close();
}

// Each row goes to the button of its number; numbers outside 1 to 96 have no button.
void QuickTouchDepartments::loadButtons()
{
    // Buttons with no row keep TouchButton's default value, and a later row with the same number
    // replaces the earlier one.
    QList<TouchButton> buttons(kButtons);
    auto rows = m_dm.DBConnect().select(
        QStringLiteral("select QTdIdx, QTdCaption, QTdDesc, QTdCode, QTdBtnColor, QTdFontColor "
                       "from QTDSelect order by QTdIdx"));
    while (rows.next()) {
        const int n = rows.value(0).toInt();
        if (n >= 1 && n <= kButtons)
            buttons[n - 1] = {rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString(),
                              rows.value(4).toInt(), rows.value(5).toInt()};
    }
    setButtons(buttons);
}

void QuickTouchDepartments::previousPage()
{
    if (m_page > 0)
        --m_page;
}

void QuickTouchDepartments::nextPage()
{
    if (m_page < kPages - 1)
        ++m_page;
}

QString QuickTouchDepartments::titleName() const
{
    const QString label = title();
    // With the title "DEPARTMENT/CATEGORY - Drinks", the first "- " sits at index 20, so mid(22)
    // gives "Drinks", the page name.
    return label.mid(label.indexOf(QStringLiteral("- ")) + 2);
}

void QuickTouchDepartments::renamePage(const QString& name)
{
    m_pageNames[std::size_t(m_page)] = name.left(kPageNameLength);
}

void QuickTouchDepartments::showInList(const TouchButton& button)
{
    m_departments.locate(QStringLiteral("DeptName"), button.description);
}

void QuickTouchDepartments::dropDepartment(int n)
{
    if (!m_departments.isOpen() || m_departments.isEmpty())
        return;
    place(n, m_departments.field(QStringLiteral("DeptName")).asString(),
          m_departments.field(QStringLiteral("ID")).asString());
}

void QuickTouchDepartments::applyColours()
{
    if (TouchButton* b = selectedButton()) {
        b->face = faceColour();
        b->text = textColour();
    }
}

void QuickTouchDepartments::clearSelected()
{
    if (TouchButton* b = selectedButton())
        *b = {TouchButton::kEmpty, TouchButton::kEmpty, QString(), TouchButton::kDefaultFace,
              TouchButton::kWhite};
}

bool QuickTouchDepartments::canSave() const
{
    return m_run.canAdd();
}

void QuickTouchDepartments::save()
{
    Database& db = m_dm.DBConnect();
    {
        Transaction tx(db);
        // Each button updates the existing QTDSelect row of its number, 1 to 96.
        for (int n = 1; n <= kButtons; ++n) {
            const TouchButton& b = button(n);
            db.exec(QStringLiteral("Update QTDSelect set QTdDesc = :d, QTdCaption = :c, QTdCode = :k, "
                                   "QTdBtnColor = :f, QTdFontColor = :t where QTdIdx = :n"),
                    {{"d", b.description},
                     {"c", b.caption},
                     {"k", b.code},
                     {"f", b.face},
                     {"t", b.text},
                     {"n", n}});
        }
        db.exec(
            QStringLiteral("update System set DpPgNm1 = :p1, DpPgNm2 = :p2, DpPgNm3 = :p3, DpPgNm4 = :p4"),
            {{"p1", m_pageNames[0]}, {"p2", m_pageNames[1]}, {"p3", m_pageNames[2]}, {"p4", m_pageNames[3]}});
        tx.commit();
    }
    // Copied only after commit, so a thrown error leaves the run values holding the old names.
    for (int p = 0; p < kPages; ++p)
        m_run.departmentPageNames[std::size_t(p)] = m_pageNames[std::size_t(p)];
    // The cached System query is refreshed only when it is open, so its readers see the new page
    // names.
    if (m_dm.qSystem.isOpen())
        m_dm.qSystem.refresh();
}
