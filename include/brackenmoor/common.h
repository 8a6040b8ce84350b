// The whole library in one include: the platform layer and every class built on it.
#pragma once

#include "brackenmoor/platform.h"

#include "brackenmoor/common/array_utilities.h"
#include "brackenmoor/common/binding_collection_base.h"
#include "brackenmoor/common/binding_list.h"
#include "brackenmoor/common/binding_list_of.h"
#include "brackenmoor/common/design_time_utilities.h"
#include "brackenmoor/common/exception_utilities.h"
#include "brackenmoor/common/export.h"
#include "brackenmoor/common/ordered_set.h"
#include "brackenmoor/common/ordered_set_of.h"
#include "brackenmoor/common/reflection_utilities.h"
#include "brackenmoor/common/scoped_list_changed_subscription.h"
#include "brackenmoor/common/string_utilities.h"
#include "brackenmoor/common/translator.h"
