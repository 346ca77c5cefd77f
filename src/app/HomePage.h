#pragma once

#include <QImage>
#include <QWidget>

// The home page: the business logo, scaled to fit and centred.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);
    void setLogo(const QImage& logo);
    QImage logo() const { return m_logo; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_logo;
};
