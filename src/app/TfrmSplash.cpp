/*
 * Shows a fixed-size, borderless start-up window centred on the primary screen. It redraws only
 * the area of a small animation, whose frame number advances on a repeating timer.
 */
#include "app/TfrmSplash.h"

#include "app/BrandPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TfrmSplash"));
    setFixedSize(305, 156);
    // The widget deletes itself when closed; the timer is a member and goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    m_timer.setInterval(100);
    // Every 100 ms the frame counter advances, and only the 32×32 rectangle at (24, 104) is
    // repainted. That is the same place paintEvent draws busyFrame, so changing one position needs
    // the other changed too.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        ++m_frame;
        update(QRect(24, 104, 32, 32));
    });
    m_timer.start();
}

void TfrmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(210, 216, 224));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawImage(QPoint(24, 20), BrandPictures::productMark(64));
    QFont name = font();
    name.setPixelSize(30);
    name.setBold(true);
    p.setFont(name);
    p.setPen(QColor(47, 95, 130));
    p.drawText(QRect(104, 20, 190, 64), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Brinvolt"));
    p.drawImage(QPoint(24, 104), BrandPictures::busyFrame(m_frame, 32));
    QFont line = font();
    line.setPixelSize(15);
    p.setFont(line);
    p.setPen(QColor(80, 88, 100));
    p.drawText(QRect(68, 104, 220, 32), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Starting up ..."));
}
