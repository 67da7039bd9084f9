#pragma once

// The progress callback of long operations: the program implements it in its
// progress windows and controls and hands it to the library.

#include "util/KestrelTypes.h"

#include <cstdint>
#include <memory>

class clsDataSource;

class itfProgress {
public:
    virtual ~itfProgress();

    /// One item of the operation; True lets the operation go on, False stops it.
    virtual bool OnProgress(Kestrel_ActionEvents p_evtAction, int32_t p_nTotal, int32_t p_nCount,
                            const std::shared_ptr<clsDataSource> &p_objSource,
                            const std::shared_ptr<clsDataSource> &p_objDestination);
    /// True when the user asked to stop.
    virtual bool OnStopped();
    virtual void OnStart(Kestrel_ActionEvents p_evtAction, int32_t p_nTotal);
    virtual void OnEnd(Kestrel_ActionEvents p_evtAction, int32_t p_nTotal);
};
