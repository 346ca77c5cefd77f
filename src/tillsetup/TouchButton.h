#pragma once

#include <QString>

// One quick-touch button of the tills as the layout pages hold it. Colours are
// the stored colour values (0x00BBGGRR) and are kept exactly as read.
struct TouchButton {
    static constexpr int kDefaultFace = 8544047;
    static constexpr int kWhite = 16777215;
    static constexpr int kCaptionLength = 25;
    static inline const QString kEmpty = QStringLiteral("---");

    QString caption = kEmpty;
    QString description;
    QString code;
    int face = kDefaultFace;
    int text = kWhite;

    bool isEmpty() const { return caption == kEmpty; }
    bool operator==(const TouchButton&) const = default;
};
