/*
 * Tests reading and writing Rodstar XML designs. ParseDesignFileRodstar is run on a fixture file
 * and on small documents built by Document and Taper, and the writer and the export entry points
 * are run with the built-in template and with file templates. Cases check which cards and fields
 * each element reaches, how tapers are matched against the rod catalogue, and the limits on tapers
 * and survey stations that refuse a whole design. They also cover locale independence and how
 * refused inputs leave the object and partial inputs clear it. Log text is read through
 * LogCapture, so its messages are pinned too.
 */
#include "designfiles/rodstar_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <sstream>
#include <string>

#include "designfiles/builtin_templates.h"
#include "designfiles/design_survey.h"
#include "design_test_util.h"
#include "dynofiles/comma_locale.h"
#include "log_capture.h"
#include "model/taper_list.h"
#include "model/tubing_list.h"
#include "temp_path.h"
#include "xml_design_test_util.h"

namespace {

const char kFixture[] = TESK_DATA_DIR "/fixtures/designfiles/cedar_bend.rsx";
// Bundles the parser, writer, built-in template, input and well-name element names, and a default
// file name for the shared XML test helpers.
const XmlFormat kRodstar{ParseDesignFileRodstar, WriteDesignFileRodstar, RodstarTemplate, "r:input", "r:well-name",
                         "well.rsx"};

// Wraps elements in the r:rodstar-data root with one r:input child, the shape the parser needs;
// the refused texts show that a missing r:input, or r:input as the root, is rejected.
std::string Document(const std::string& input) {
    return "<?xml version=\"1.0\"?>\n<r:rodstar-data xmlns:r=\"urn:tesk:rodstar-design\"><r:input>" + input +
           "</r:input></r:rodstar-data>";
}

// Builds one r:rod-taper with a fixed tensile strength of 115000. Order, length, size and grade go
// in as raw text so that empty, "nan" or "0x1" values can be tried.
std::string Taper(const char* order, const char* length, const char* size, const char* grade) {
    return std::string("<r:rod-taper Order=\"") + order + "\"><r:taper-length>" + length +
           "</r:taper-length><r:taper-size>" + size + "</r:taper-size><r:rodtype-steel>" + grade +
           "</r:rodtype-steel><r:taper-tensile-strength>115000</r:taper-tensile-strength></r:rod-taper>";
}

TEST(RodstarFile, FixtureReachesEveryCardAndField) {
    ObjPtr obj = NewObj();
    const WaveParams_t before = GetWaveParams(obj.get());
    LogCapture log;
    ASSERT_EQ(ParseDesignFile(obj.get(), kFixture), 1);

    EXPECT_STREQ(GetWellName(obj.get()), "Cedar Bend 7");
    const WaveParams_t p = GetWaveParams(obj.get());
    EXPECT_EQ(p.predSpm, 7.25);
    // The period follows the speed as 60 / spm; 60 / 7.25 is about 8.28 s.
    EXPECT_EQ(obj->pred.period, 60 / 7.25);
    // Rodstar values reach PRED only: diagnostic speed and damping keep what the object had
    // before.
    EXPECT_EQ(p.diagSpm, before.diagSpm);
    EXPECT_EQ(p.predDampUp, 0.135);
    EXPECT_EQ(p.predDampDn, 0.135);
    EXPECT_EQ(p.diagDampUp, before.diagDampUp);
    EXPECT_EQ(p.diagDampDn, before.diagDampDn);
    for (const WaveModel* card : {&obj->meas, &obj->upsc, &obj->pred}) {
        SCOPED_TRACE(card->name);
        EXPECT_EQ(card->fluidLevel, 3875.5);
        EXPECT_EQ(card->sgFluid, 0.985);
        EXPECT_EQ(card->pumpDia, 1.5);
        EXPECT_EQ(card->pumpLen, 0);
        EXPECT_EQ(card->pumpFit, 0);
        EXPECT_EQ(card->pressureTubing, 120.5);
        EXPECT_EQ(card->pressureCasing, 45.25);
        ASSERT_NE(card->tubings, nullptr);
        EXPECT_EQ(card->tubings->anchorDepth, 4050.75);
        EXPECT_EQ(card->tubings->pumpDepth, 4105);
    }
    EXPECT_EQ(p.diagFluidLevel, 3875.5);
    EXPECT_EQ(p.predSg, 0.985);
    EXPECT_EQ(p.predPressureCasing, 45.25);
    EXPECT_EQ(p.predAnchorDepth, 4050.75);
    EXPECT_EQ(p.diagPumpDepth, 4105);

    const std::vector<DeviationPoint_t> survey = Survey(obj.get());
    ASSERT_EQ(survey.size(), 3u);
    const double rows[3][3] = {{100, 0.5, 10}, {2000, 2.25, 135.5}, {4100, 6.75, 270.25}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(survey[i].md, rows[i][0]);
        EXPECT_EQ(survey[i].inclination, rows[i][1]);
        EXPECT_EQ(survey[i].azimuth, rows[i][2]);
    }
    // The well depth is the measured depth of the last survey station, 4100.
    EXPECT_EQ(p.wellDepth, 4100);

    // API D from the catalogue; FIBERFLEX by its fiberglass grade; COROD D does not come in
    // 1.287 in, so the file's size stays and the weight is the steel table's.
    const std::vector<TaperBase_t> tapers = PredTapers(obj.get());
    ASSERT_EQ(tapers.size(), 3u);
    ExpectTaper(tapers[0], 1225, 1, 2.904, 115000, 30500000, 492);
    ExpectTaper(tapers[1], 1550, 0.875, 0.61, -1, 7200000, 153);
    ExpectTaper(tapers[2], 1330, 1.287, 1.552, 115000, 29000000, 492);
    // The file fills only PRED tapers; the diagnostic list stays empty.
    EXPECT_EQ(GetDiagTaperCount(obj.get()), 0);
    // 1225 + 1550 + 1330 = 4105, the same as the pump depth read for every card.
    EXPECT_EQ(obj->pred.tapers->totalLength, 4105);

    ExpectOneSection(PredTubings(obj.get()), 4105, 0);
    ExpectOneSection(DiagTubings(obj.get()), 4105, 0);
    EXPECT_EQ(obj->upsc.tubings->items[0].L, 4105);
    EXPECT_EQ(obj->measDirty + obj->upscDirty + obj->predDirty, 3);

    EXPECT_EQ(log.Count("ParseDesignFileRodstar"), 1u);
    EXPECT_TRUE(log.Contains("tapercount: 3 --- "));
    EXPECT_EQ(log.Count("Error: Rodstar Tensile doesnt match database"), 1u);
    // Exactly one tensile mismatch is logged, on taper #2, whose catalogue tensile strength comes
    // back as -1.
    EXPECT_TRUE(log.Contains("Error: Rodstar Tensile doesnt match database (taper order #2)"));
    EXPECT_EQ(log.Count("the file's size is kept"), 1u);
    EXPECT_TRUE(log.Contains("taper order #3: the catalogue lists no size 1.287000 for \"COROD D\""));
    EXPECT_TRUE(log.Contains("TODO: RODSTAR set tubing"));
    EXPECT_FALSE(log.Contains("not sorted"));
    EXPECT_FALSE(log.Contains("anchor depth before the tubing"));
    EXPECT_FALSE(log.Contains("Could not set Pump Depth"));
}

TEST(RodstarFile, WellNameAloneClearsTheOtherValues) {
    ObjPtr obj = NewObj();
    LogCapture log;
    // Every value the document lacks is cleared to 0 instead of keeping the fresh object's value.
    ASSERT_TRUE(ParseCopy(ParseDesignFileRodstar, obj.get(), Document("<r:well-name>Lone</r:well-name>")));
    EXPECT_STREQ(GetWellName(obj.get()), "Lone");
    const WaveParams_t p = GetWaveParams(obj.get());
    EXPECT_EQ(p.predSpm, 0);
    EXPECT_EQ(p.predDampUp, 0);
    EXPECT_EQ(p.predDampDn, 0);
    for (const WaveModel* card : {&obj->meas, &obj->upsc, &obj->pred}) {
        for (double value : {card->fluidLevel, card->sgFluid, card->pumpDia, card->pumpLen, card->pumpFit,
                             card->pressureTubing, card->pressureCasing}) {
            EXPECT_EQ(value, 0) << card->name;
        }
    }
    EXPECT_EQ(GetDeviationSurveyCount(obj.get()), 0);
    // The text after the dashes reads (nil) when no tapers load, and begins with 0x when they do
    // (see TaperTable).
    EXPECT_TRUE(log.Contains("tapercount: 0 --- (nil)"));
    EXPECT_TRUE(log.Contains("Didn't load taper from the rodstar file"));
    for (const char* card : {"MEAS", "UPSC", "PRED"}) {
        EXPECT_TRUE(log.Contains(std::string("WARNING: ") + card + " trying to set anchor depth before the tubing "
                                                                   "was defined"));
    }
    // Logged once for each of the three cards, since no tubing is defined.
    EXPECT_EQ(log.Count("Could not set Pump Depth because the tubing is not set"), 3u);
}

// A new specific gravity reaches the buoyant weight of tapers loaded before, and the cards that
// really changed are marked for solving.
TEST(RodstarFile, NewFluidGravityUpdatesExistingTaperTotals) {
    // The object already holds an earlier design with one PRED taper, so only the gravity and
    // anchor change here.
    ObjPtr obj = ObjWithDesign();
    ASSERT_TRUE(ParseCopy(ParseDesignFileRodstar, obj.get(),
                          Document("<r:fluid-spgr>1.2</r:fluid-spgr><r:tubing-anchor-depth>2900</r:tubing-anchor-depth>")));
    const TaperList* list = obj->meas.tapers;
    ASSERT_NE(list, nullptr);
    const TaperItem& t = list->items[0];
    // Buoyant weight is L * W * (1 - sg / (R / 62.4)); with R = 492, R / 62.4 is about 7.88, so
    // the factor is about 0.848 at sg 1.2.
    EXPECT_DOUBLE_EQ(list->Rwf, (1 - 1.2 / (t.R / 62.4)) * t.L * t.W);
    EXPECT_EQ(obj->measDirty, 1);
    EXPECT_EQ(obj->upscDirty, 1);
    // "PRED" keeps its tapers, and its tubing is rebuilt as long as them with the new anchor.
    EXPECT_EQ(GetPredTaperCount(obj.get()), 1);
    EXPECT_EQ(obj->pred.tubings->totalLength, 3000);
    // The anchor depth from the file reaches the PRED and MEAS tubing alike.
    EXPECT_EQ(obj->pred.tubings->anchorDepth, 2900);
    EXPECT_EQ(obj->meas.tubings->anchorDepth, 2900);
}

// Each refused text comes with the log fragment it must produce. Anything that is not well-formed
// XML, including an empty or a half-cut fixture, fails one way; well-formed XML with no r:input
// under the root fails the other.
std::vector<RefusedText> RefusedTexts() {
    const std::string fixture = ReadFileText(kFixture);
    return {
        {"binary junk", std::string("\x7f" "ELF\x02\x01\x01\xff\xfe junk <<>>"), "is not well-formed XML"},
        {"truncated", fixture.substr(0, fixture.size() / 2), "is not well-formed XML"},
        {"json", R"({"wellname": "json well", "lib": [1, 0, 1, 8]})", "is not well-formed XML"},
        {"empty", "", "is not well-formed XML"},
        {"no input element", "<r:rodstar-data><r:output><r:well-name>x</r:well-name></r:output></r:rodstar-data>",
         "has no \"r:input\" element"},
        {"input as the root", "<r:input><r:well-name>x</r:well-name></r:input>", "has no \"r:input\" element"},
        {"srod document", "<SrodDesign><Case><WellName>x</WellName></Case></SrodDesign>",
         "has no \"r:input\" element"},
    };
}

TEST(RodstarFile, RefusedTextsLeaveTheObjectUnchanged) {
    // The shared helper checks that each text is refused, that the object is left as it was, and
    // that the given error is logged.
    ExpectRefusedTextsLeaveTheObjectUnchanged(kRodstar, RefusedTexts(), "Error: no Rodstar design text", 'R');
}

struct TaperCase {
    const char* label;
    std::string tapers;
    int32_t predTaperCount;  // the earlier design has 1
    const char* line;
    bool read = true;  // false: the whole design is refused
};

// Orders run 1 to count in step, so only the count can make a design fail.
std::string ManyTapers(int count) {
    std::string tapers;
    for (int i = 1; i <= count; ++i) tapers += Taper(std::to_string(i).c_str(), "10", "0.875", "API D");
    return tapers;
}

// 99 tapers is the most accepted; at 100 the whole design is refused and PRED keeps the earlier
// taper. "0x1" reads as order 0 rather than as hex, so the log shows "0, 1": the order read, then
// the position it should have.
std::vector<TaperCase> TaperCases() {
    return {
        {"ninety-nine tapers load", ManyTapers(99), 99, "tapercount: 99 --- 0x"},
        {"a hundred tapers refuse the design", ManyTapers(100), 1,
         "Error: the Rodstar design lists more than 99 tapers; the design was not read", false},
        {"missing size", Taper("1", "1000", "", "API D"), 1, "has no usable rod size"},
        {"zero size", Taper("1", "1000", "0", "API D"), 1, "has no usable rod size"},
        {"negative size", Taper("1", "1000", "-0.875", "API D"), 1, "has no usable rod size"},
        {"nan size", Taper("1", "1000", "nan", "API D"), 1, "has no usable rod size"},
        {"infinite size", Taper("1", "1000", "inf", "API D"), 1, "has no usable rod size"},
        {"order out of step", Taper("1", "1000", "0.875", "API D") + Taper("3", "900", "0.75", "API D"), 2,
         "ERROR: taper parsing order not sorted! 3, 2"},
        {"hexadecimal order is not read as hex", Taper("0x1", "10", "1", "API D"), 1,
         "ERROR: taper parsing order not sorted! 0, 1"},
        {"size in neither the catalogue nor the weight table", Taper("1", "1000", "0.8125", "API D"), 1,
         "Unsupported Rod Diameter"},
        {"unknown grade and size", Taper("1", "1000", "1.287", "NO SUCH ROD"), 1,
         "the catalogue lists no size 1.287000 for \"NO SUCH ROD\""},
    };
}

TEST(RodstarFile, TaperTable) {
    for (const TaperCase& c : TaperCases()) {
        SCOPED_TRACE(c.label);
        ObjPtr obj = ObjWithDesign();
        LogCapture log;
        // Each case starts from a fresh object holding the earlier one-taper design, against which
        // predTaperCount is compared.
        EXPECT_EQ(ParseCopy(ParseDesignFileRodstar, obj.get(),
                            Document("<r:fluid-spgr>1</r:fluid-spgr><r:rod-tapers>" + c.tapers + "</r:rod-tapers>")),
                  c.read);
        EXPECT_EQ(GetPredTaperCount(obj.get()), c.predTaperCount);
        EXPECT_TRUE(log.Contains(c.line));
        // Whatever loads, no taper keeps a diameter of zero or less.
        for (const TaperBase_t& taper : PredTapers(obj.get())) EXPECT_GT(taper.D, 0);
    }
}

// Two tapers out of step keep the file's order.
TEST(RodstarFile, TapersStayInFileOrder) {
    ObjPtr obj = NewObj();
    ASSERT_TRUE(ParseCopy(ParseDesignFileRodstar, obj.get(),
                          Document("<r:rod-tapers>" + Taper("1", "1000", "0.875", "API D") +
                                   Taper("3", "900", "0.75", "API D") + "</r:rod-tapers>")));
    const std::vector<TaperBase_t> tapers = PredTapers(obj.get());
    ASSERT_EQ(tapers.size(), 2u);
    EXPECT_EQ(tapers[0].L, 1000);
    EXPECT_EQ(tapers[1].L, 900);
}

TEST(RodstarFile, SurveyKeepsFileOrderAndReportsOrdersOutOfStep) {
    ObjPtr obj = NewObj();
    LogCapture log;
    // The first point's Order 7 sits at position 1; the second has no Order, reads as 0 and sits
    // at position 2. Both are logged but kept as written, negative azimuth included.
    ASSERT_TRUE(ParseCopy(ParseDesignFileRodstar, obj.get(),
                          Document("<r:deviation-survey><r:survey-point Order=\"7\"><r:measured-depth>300"
                                   "</r:measured-depth></r:survey-point><r:survey-point><r:measured-depth>200"
                                   "</r:measured-depth><r:azimuth>-45</r:azimuth></r:survey-point>"
                                   "</r:deviation-survey>")));
    const std::vector<DeviationPoint_t> survey = Survey(obj.get());
    ASSERT_EQ(survey.size(), 2u);
    EXPECT_EQ(survey[0].md, 300);
    EXPECT_EQ(survey[1].md, 200);
    EXPECT_EQ(survey[1].azimuth, -45);
    EXPECT_TRUE(log.Contains("ERROR: dev survey parsing order not sorted! 7, 1"));
    EXPECT_TRUE(log.Contains("ERROR: dev survey parsing order not sorted! 0, 2"));
}

TEST(RodstarFile, ASurveyPastTheLimitRefusesTheDesign) {
    // Exactly kMaxSurveyStations loads; one station more refuses the whole design.
    for (size_t points : {kMaxSurveyStations, kMaxSurveyStations + 1}) {
        std::string survey = "<r:deviation-survey>";
        for (size_t i = 1; i <= points; ++i) {
            survey += "<r:survey-point Order=\"" + std::to_string(i) + "\"><r:measured-depth>" + std::to_string(i) +
                      "</r:measured-depth></r:survey-point>";
        }
        ObjPtr obj = ObjWithDesign();
        LogCapture log;
        const bool read = points <= kMaxSurveyStations;
        EXPECT_EQ(ParseCopy(ParseDesignFileRodstar, obj.get(), Document(survey + "</r:deviation-survey>")), read);
        // A refused design leaves the earlier design's 2 stations, while a read one clears the
        // name because the document has none.
        EXPECT_EQ(GetDeviationSurveyCount(obj.get()), read ? static_cast<int32_t>(points) : 2);
        EXPECT_STREQ(GetWellName(obj.get()), read ? "" : "Before") << "a refused design leaves the name";
        EXPECT_EQ(log.Contains("Error: the Rodstar design's survey has more than 100000 stations; the design was not read"),
                  !read);
    }
}

// Numbers are read the same way whatever the host's locale says.
TEST_F(HostCommaLocale, RodstarReadNumbersKeepTheirPoint) {
    ObjPtr obj = NewObj();
    // With a comma as the host's decimal separator, "7.25" must still read as 7.25, not 7.
    ASSERT_TRUE(UnderCommaLocale([&] {
        return ParseCopy(ParseDesignFileRodstar, obj.get(), Document("<r:pumping-speed>7.25</r:pumping-speed>"));
    }));
    EXPECT_EQ(obj->pred.spm, 7.25);
}

TEST(RodstarFile, BuiltInTemplateReceivesOnlyTheWellName) { ExpectBuiltInTemplateReceivesOnlyTheWellName(kRodstar); }

// The built-in template is a design of its own, consistent with the catalogue.
TEST(RodstarFile, BuiltInTemplateReadsBackCleanly) {
    ObjPtr obj = NewObj();
    LogCapture log;
    ASSERT_TRUE(ParseCopy(ParseDesignFileRodstar, obj.get(), RodstarTemplate));
    EXPECT_FALSE(log.Contains("Tensile doesnt match"));
    EXPECT_FALSE(log.Contains("lists no size"));
    EXPECT_FALSE(log.Contains("not sorted"));
    EXPECT_FALSE(log.Contains("Unsupported Rod Diameter"));
    const std::vector<TaperBase_t> tapers = PredTapers(obj.get());
    ASSERT_EQ(tapers.size(), 3u);
    // The template's tapers add up to its pump depth, and it carries four survey stations.
    EXPECT_EQ(obj->pred.tapers->totalLength, GetWaveParams(obj.get()).predPumpDepth);
    EXPECT_EQ(GetDeviationSurveyCount(obj.get()), 4);
}

struct TemplateCase {
    const char* label;
    const char* xml;
    bool named;  // whether the well name reaches the file
};

// In these cases the name is written only where r:well-name ends in a text or CDATA node; an empty
// element, text followed by an element, or a missing r:input leaves the template as it is.
const TemplateCase kTemplates[] = {
    {"character data", "<a><r:input><r:well-name><![CDATA[old]]></r:well-name></r:input></a>", true},
    {"text after an element", "<a><r:input><r:well-name><b/>old</r:well-name></r:input></a>", true},
    {"empty well name", "<a><r:input><r:well-name/></r:input></a>", false},
    {"element last", "<a><r:input><r:well-name>old<b/></r:well-name></r:input></a>", false},
    {"no input", "<a><r:well-name>old</r:well-name></a>", false},
};

TEST(RodstarFile, TemplatesWithoutATextNodeAreSavedUnchanged) {
    // The name holds "]]>", "&" and "<", so it must be escaped to come back equal after the file
    // is loaded again.
    const char* name = "Tank ]]> 9 & <co>";
    for (const TemplateCase& c : kTemplates) {
        SCOPED_TRACE(c.label);
        ObjPtr obj = NewObj();
        SetWellName(obj.get(), name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        const std::string path = TestTempPath("template.rsx");
        // The writer returns false here even though the file is written and loads back.
        EXPECT_FALSE(WriteDesignFileRodstar(obj.get(), path.c_str(), doc));
        pugi::xml_document written;
        ASSERT_TRUE(written.load_file(path.c_str()));
        // first_child is the root "a", whose direct r:input child is searched.
        const std::string wellName = written.first_child().child("r:input").child("r:well-name").text().get();
        EXPECT_EQ(wellName == name, c.named);
        std::remove(path.c_str());
    }
}

TEST(RodstarFile, FailedSaveIsReportedAndASavedOneReplacesTheOldFile) {
    ObjPtr obj = NewObj();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(RodstarTemplate));
    LogCapture log;
    // A path inside a directory that does not exist cannot be saved and logs "Error saving file".
    EXPECT_FALSE(WriteDesignFileRodstar(obj.get(), (TestTempPath("missing") + "/dir/well.rsx").c_str(), doc));
    EXPECT_TRUE(log.Contains("Error saving file"));

    const std::string path = TestTempPath("old.rsx");
    WriteFileText(path, "old design");
    EXPECT_FALSE(WriteDesignFileRodstar(obj.get(), path.c_str(), doc));
    // The old text is replaced by the template carrying the fresh object's name.
    EXPECT_NE(ReadFileText(path).find("<r:well-name>New Well</r:well-name>"), std::string::npos);
    std::remove(path.c_str());
}

// Through the exports: the file is written although the result says it is not a full export,
// and a design file serves as a template of its own format.
TEST(RodstarFile, ExportsWriteTheBuiltInAndAFileTemplate) {
    ObjPtr obj = NewObj();
    SetWellName(obj.get(), "Exported & <named>");
    const std::string path = TestTempPath("exported.rsx");
    EXPECT_EQ(WriteDesignFile(obj.get(), path.c_str()), 0);
    EXPECT_EQ(ReadFileText(path), WithWellName(kRodstar, RodstarTemplate, "Exported & <named>"));

    // With the fixture as template, the file keeps the fixture's fluid level and three tapers, and
    // only the well name is new.
    EXPECT_EQ(WriteDesignFileWithTemplate(obj.get(), path.c_str(), kFixture), 0);
    ObjPtr back = NewObj();
    ASSERT_EQ(ParseDesignFile(back.get(), path.c_str()), 1);
    EXPECT_STREQ(GetWellName(back.get()), "Exported & <named>");
    EXPECT_EQ(GetWaveParams(back.get()).predFluidLevel, 3875.5);
    EXPECT_EQ(GetPredTaperCount(back.get()), 3);
    std::remove(path.c_str());
}

}  // namespace
