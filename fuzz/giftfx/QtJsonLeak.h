// Qt 5.15's JSON parser leaks the earlier value of a key that an object
// repeats with an array or an object as its value ({"a":[1],"a":[2]}). The
// leak is Qt's own; the targets that parse JSON leave leaks inside QtCore to
// it. Include from one source of a target only.
#pragma once

extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5Core.so\n"; }
