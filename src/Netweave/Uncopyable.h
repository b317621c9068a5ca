// Base of the plug-in's objects that are neither copied nor assigned.
#pragma once

namespace ac {

class CUncopyable {
protected:
    CUncopyable() = default;
    ~CUncopyable() = default;

public:
    CUncopyable(const CUncopyable&) = delete;
    CUncopyable& operator=(const CUncopyable&) = delete;
};

}  // namespace ac
