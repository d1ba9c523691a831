/* The calling convention and the visibility of every exported function and
 * host callback of the exported interfaces, in one place: stdcall on 32-bit
 * x86 as the hosts' own builds expect, nothing on x86-64, where the
 * convention has no meaning. Plain C89, read by C and C++ hosts alike. */
#ifndef KLV_CALLING_CONVENTION_H
#define KLV_CALLING_CONVENTION_H

#if defined(__i386__)
#define KLV_STDCALL __attribute__((stdcall))
#else
#define KLV_STDCALL
#endif

#define KLV_EXPORT __attribute__((visibility("default")))

#endif /* KLV_CALLING_CONVENTION_H */
