// The pictures of the program's own windows.
#include "app/AppResources.h"

#include <QtGlobal>

void InitAppResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(tandeo);
        return true;
    }();
    (void)registered;
}
