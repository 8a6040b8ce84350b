// Symbol export of the platform module.
#pragma once

#if __cplusplus < 202002L
#error "Brackenmoor.Common needs C++20: compile with -std=c++20 or later."
#endif

/// Marks a declaration as part of libbrackenmoor-platform's exported interface.
#define BRACKENMOOR_PLATFORM_API __attribute__((visibility("default")))
