// Base of the program's single objects.
#pragma once

namespace Bs {

// The constructor publishes the object as the instance; the destructor takes
// it back. Users reach the object through instance(), which is null while none
// exists. Creating a new object replaces the published one, so each test can
// start from a fresh instance by constructing its own.
template <class T>
class Singleton {
public:
    static T* instance() { return static_cast<T*>(s_instance); }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() { s_instance = this; }
    virtual ~Singleton() {
        if (s_instance == this)
            s_instance = nullptr;
    }

private:
    static inline Singleton* s_instance = nullptr;
};

}  // namespace Bs
