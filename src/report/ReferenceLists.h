#pragma once
// The reference lists the local database fills and the windows, pickers and "Add" windows read:
// categories, disciplines, brands, the model lists of the device groups and the result-software
// companies. The application owns one and hands it to the database service and the windows.
// Written and read on the user-interface thread.
#include "services/OrderedMap.h"

#include <QStringList>

struct ReferenceLists {
    OrderedMap categories;
    OrderedMap disciplines;
    OrderedMap timingdevicebrand; // a cache: emptied by whoever changes the companies
    OrderedMap timermodel, startdevicemodel, startclockmodel, finishcellmodel, photofinishmodel,
        transpondermodel, transponderdecodermodel, heatstartgatemodel, videocameramodel;
    QStringList resultsoftwarecompany;

    // The model list of a device category code; nullptr for a code of no list.
    OrderedMap* modelListOf(qint64 categoryCode);
    const OrderedMap* modelListOf(qint64 categoryCode) const;
};
