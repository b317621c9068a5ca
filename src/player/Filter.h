// One filter of a file's graph: configured (by class id, or from a filter
// library in the codec folder) or added by the player itself.
#pragma once

#include "Config.h"
#include "engine/FilterGraph.h"

namespace player {

class CFilter {
public:
    CFilter() = default;
    ~CFilter();
    CFilter(const CFilter&) = delete;
    CFilter& operator=(const CFilter&) = delete;

    // Creates the filter object for the graph; nothing when it exists.
    bool CreateFilter(FilterGraph* graph);
    // Loads the filter library named by `file` and finds its class-object entry.
    bool LoadFilter();
    // The first pin of the direction that is not connected / that is.
    bool GetUnConnectedPin(mg::PinDirection direction, mg::IPin** pin);
    bool GetConnectedPin(mg::PinDirection direction, mg::IPin** pin);

    FilterGraph* graph = nullptr;  // a reference held while set
    mg::ComPtr<mg::IBaseFilter> filter;
    std::string name;
    std::string file;
    Guid clsid;
    FilterType type = FT_NONE;
    mg::GetClassObjectFn classObject = nullptr;

    void setGraph(FilterGraph* g);
};

}  // namespace player
