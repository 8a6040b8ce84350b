// Symbol export of the common module.
#pragma once

/// Marks a declaration as part of libbrackenmoor-common's exported interface.
#define BRACKENMOOR_COMMON_API __attribute__((visibility("default")))
