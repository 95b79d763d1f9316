// What leaves the shared library. The library is compiled with hidden
// visibility, so only the classes and functions marked PRINTVANE_EXPORT are
// seen by programs: those of the installed headers, outside detail. Marking a
// class exports its members, vtable and typeinfo, so exceptions, casts and the
// meta-objects of Q_OBJECT classes work across the boundary.
//
// A static build (PRINTVANE_STATIC, set for it and for its users) has no
// boundary to mark.
#pragma once

#if defined(PRINTVANE_STATIC)
#define PRINTVANE_EXPORT
#else
#define PRINTVANE_EXPORT __attribute__((visibility("default")))
#endif
