#include "ModeleTest.h"

#include <gtest/gtest.h>
