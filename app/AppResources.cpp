// The pictures of the program's own windows.
#include "app/AppResources.h"

#include <QtGlobal>

#include "app/PngPictures.h"

void InitAppResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(tandeo);
        UseBuiltInPngReader();
        return true;
    }();
    (void)registered;
}
