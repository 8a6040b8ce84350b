// Symbol export of the IDE module.
#pragma once

/// Marks a declaration as part of libbrackenmoor-ide's exported interface.
#define BRACKENMOOR_IDE_API __attribute__((visibility("default")))
