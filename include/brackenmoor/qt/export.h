// Symbol export of the Qt module.
#pragma once

/// Marks a declaration as part of libbrackenmoor-qt's exported interface.
#define BRACKENMOOR_QT_API __attribute__((visibility("default")))
