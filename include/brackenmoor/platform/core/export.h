// Symbol export of the platform module.
#pragma once

/// Marks a declaration as part of libbrackenmoor-platform's exported interface.
#define BRACKENMOOR_PLATFORM_API __attribute__((visibility("default")))
