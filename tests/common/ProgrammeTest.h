#pragma once

#include "app/UDemarrage.h"

#include <gtest/gtest.h>

// The whole program ended and started again: every module with a start routine is back at its
// initial state, whatever the tests before left (CTest runs each case in its own process, a
// test program run by hand runs them all in one).
inline void RedemarrerProgramme()
{
    UDemarrage::ArreterProgramme();
    UDemarrage::DemarrerProgramme();
}

// A fixture that gives each test a freshly started program and leaves one to the next.
class ProgrammeTest : public ::testing::Test
{
protected:
    void SetUp() override { RedemarrerProgramme(); }
    void TearDown() override { RedemarrerProgramme(); }
};
