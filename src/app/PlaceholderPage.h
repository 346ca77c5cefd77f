#pragma once

#include "ui/Page.h"

// A page whose work is not built yet: its heading and an "Exit", nothing else.
class PlaceholderPage : public Page {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& heading, QWidget* parent = nullptr);
};
