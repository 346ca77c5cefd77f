#include "app/MainLogo.h"

#include "app/BrandPictures.h"
#include "data/TDM.h"

QImage LoadMainScrLogo(TDM& dm)
{
    Dataset& system = dm.qSystem;
    if (!system.isOpen())
        system.open();
    QByteArray bytes = system.field(QStringLiteral("CompLogo")).asBytes();
    if (bytes.isEmpty()) {
        bytes = BrandPictures::homePicturePng();
        system.edit();
        system.setValue(QStringLiteral("CompLogo"), bytes);
        system.post();
    }
    return mainScreenLogo(bytes);
}

QImage mainScreenLogo(const QByteArray& stored)
{
    const QImage logo = QImage::fromData(stored);
    // A stored picture that cannot be read shows the built-in one; the column is left as it is.
    return logo.isNull() ? QImage::fromData(BrandPictures::homePicturePng()) : logo;
}
