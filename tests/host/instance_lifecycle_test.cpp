// Creating, using and closing instances of the loaded plug-in as a host does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "instrument_facts.h"
#include "loaded_plugin.h"

namespace {

namespace facts = quarvine::facts;

// The zeroed buffer keeps the result terminated even if the dispatcher writes nothing.
std::string programName(AEffect* effect) {
  char text[64] = {};
  dispatch(effect, effGetProgramName, 0, 0, text);
  return text;
}

using LoadedPlugin = LoadedPluginTest;

// Creating an instance makes exactly one host request: the version query, with every argument null
// or zero. The record returned must carry these fixed fields.
TEST_F(LoadedPlugin, MainAsksTheHostsVersionAndReturnsTheInstrumentsRecord) {
  AEffect* effect = create();
  ASSERT_NE(effect, nullptr);

  ASSERT_EQ(FakeHost::requests.size(), 1u) << "the version query is the only request";
  const HostRequest& query = FakeHost::requests[0];
  EXPECT_EQ(query.effect, nullptr);
  EXPECT_EQ(query.opcode, audioMasterVersion);
  EXPECT_EQ(query.index, 0);
  EXPECT_EQ(query.value, 0);
  EXPECT_EQ(query.ptr, nullptr);
  EXPECT_EQ(query.opt, 0.0f);

  EXPECT_EQ(effect->magic, 0x56737450);
  EXPECT_NE(effect->dispatcher, nullptr);
  EXPECT_NE(effect->process, nullptr);
  EXPECT_NE(effect->setParameter, nullptr);
  EXPECT_NE(effect->getParameter, nullptr);
  EXPECT_NE(effect->processReplacing, nullptr);
  EXPECT_EQ(effect->numPrograms, 32);
  EXPECT_EQ(effect->numParams, 3);
  EXPECT_EQ(effect->numInputs, 1);
  EXPECT_EQ(effect->numOutputs, 2);
  EXPECT_EQ(effect->flags, effFlagsCanReplacing);
  EXPECT_EQ(effect->resvd1, 0);
  EXPECT_EQ(effect->resvd2, 0);
  EXPECT_EQ(effect->initialDelay, 0);
  EXPECT_EQ(effect->realQualities, 0);
  EXPECT_EQ(effect->offQualities, 0);
  EXPECT_EQ(effect->ioRatio, 1.0f);
  EXPECT_NE(effect->object, nullptr);
  EXPECT_EQ(effect->user, nullptr);
  EXPECT_EQ(effect->uniqueID, facts::kUniqueId);
  EXPECT_EQ(effect->version, 1);
  // Every one of the 60 bytes of future must be zero.
  EXPECT_EQ(std::vector<char>(effect->future, effect->future + sizeof effect->future),
            std::vector<char>(60, 0));

  // A fresh instance starts on program 0, named Basic, with parameters 0.95, 1.0 and 0.0.
  EXPECT_EQ(dispatch(effect, effGetProgram), 0);
  EXPECT_EQ(programName(effect), "Basic");
  EXPECT_EQ(effect->getParameter(effect, 0), 0.95f);
  EXPECT_EQ(effect->getParameter(effect, 1), 1.0f);
  EXPECT_EQ(effect->getParameter(effect, 2), 0.0f);
  char name[64] = {};
  EXPECT_EQ(dispatch(effect, effGetEffectName, 0, 0, name), 1);
  EXPECT_STREQ(name, facts::kEffectName);
}

// When the host answers 0 to the version query, create gives null after asking only that once.
TEST_F(LoadedPlugin, AHostAnsweringZeroToTheVersionQueryGetsNoInstance) {
  FakeHost::reset(0);
  EXPECT_EQ(create(), nullptr);
  ASSERT_EQ(FakeHost::requests.size(), 1u);
  EXPECT_EQ(FakeHost::requests[0].opcode, audioMasterVersion);
}

// With a null host callback, the entry returns null.
TEST_F(LoadedPlugin, MainWithoutAHostCallbackGivesNoInstance) {
  EXPECT_EQ(pluginMain(nullptr), nullptr);
}

#if defined(_WIN32)
// Older Windows hosts look for `main`; both names reach the one entry.
TEST_F(LoadedPlugin, MainIsTheSameEntryAsVSTPluginMain) {
  EXPECT_EQ(findEntry(library, "main"), reinterpret_cast<void*>(pluginMain));
}
#endif

// Changes to the first instance must never show in the second one.
TEST_F(LoadedPlugin, TwoInstancesShareNothing) {
  AEffect* first = create();
  AEffect* second = create();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_NE(first->object, second->object);

  first->setParameter(first, 0, 0.25f);
  char renamed[] = "Changed";
  // The name is set while the first instance is on program 0, before it switches to 9. The second
  // instance, also on program 0, must still read Basic.
  dispatch(first, effSetProgramName, 0, 0, renamed);
  dispatch(first, effSetProgram, 0, 9);
  first->setParameter(first, 2, 0.5f);

  EXPECT_EQ(dispatch(second, effGetProgram), 0);
  EXPECT_EQ(programName(second), "Basic");
  EXPECT_EQ(second->getParameter(second, 0), 0.95f);
  EXPECT_EQ(second->getParameter(second, 2), 0.0f);

  // Closing the first instance answers 1, and the second can still take and report a parameter and
  // its program name afterwards.
  EXPECT_EQ(close(first), 1);
  second->setParameter(second, 1, 0.75f);
  EXPECT_EQ(second->getParameter(second, 1), 0.75f);
  EXPECT_EQ(programName(second), "Basic");
}

// close answers 1 both for an instance never opened and for one opened, switched on, moved to the
// last program (31) and switched off again.
TEST_F(LoadedPlugin, CloseAnswersOneAfterAnyUse) {
  AEffect* fresh = create();
  AEffect* used = create();
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(used, nullptr);
  dispatch(used, effOpen);
  dispatch(used, effMainsChanged, 0, 1);
  dispatch(used, effSetProgram, 0, 31);
  dispatch(used, effMainsChanged, 0, 0);
  EXPECT_EQ(close(fresh), 1);
  EXPECT_EQ(close(used), 1);
}

}  // namespace
