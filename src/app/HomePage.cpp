#include "app/HomePage.h"

#include <QPainter>

HomePage::HomePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HomePage"));
    setAttribute(Qt::WA_StyledBackground);
}

void HomePage::setLogo(const QImage& logo)
{
    m_logo = logo;
    update();
}

void HomePage::paintEvent(QPaintEvent*)
{
    if (m_logo.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Never enlarged beyond its own size; shrunk to fit with a margin.
    const QSize room = size() * 0.8;
    QSize s = m_logo.size();
    if (s.width() > room.width() || s.height() > room.height())
        s.scale(room, Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.drawImage(target, m_logo);
}
