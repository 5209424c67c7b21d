/*
 * Checks that placing a widget appends it to a list, gives it the wanted rectangle, shows it and
 * returns a reference to the stored element. The same is done with a text in a ui::List and with a
 * plain struct in a vector.
 */
#include "platform/ui/UITranslator.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarrow {
namespace {

// A minimal widget of the test's own. It starts hidden, so shown proves the placing, and the name
// proves that other fields are carried along.
struct Row {
    ui::RectLayout rect;
    bool shown = false;
    std::string name;
};

TEST(UITranslator, ANewWidgetTakesTheTemplatesRectangleIsShownAndBecomesTheLastChild) {
    ui::RectLayout desired = ui::RectLayout::At({1, 0}, {-20, 30}, {300, 48});
    desired.scale = 0.8f;
    ui::List<ui::Text> lines;
    lines.Add().text = "first";
    ui::Text text;
    text.text = "+50";
    // Hidden on purpose, so that being shown afterwards must come from the placing.
    text.Hide();
    ui::Text& placed = UITranslator::TranslateTextToUIPosition(text, desired, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(&placed, &lines.rows.back());
    EXPECT_TRUE(placed.shown);
    EXPECT_EQ(placed.text, "+50");
    EXPECT_EQ(placed.rect.anchorMin, desired.anchorMin);
    EXPECT_EQ(placed.rect.pivot, desired.pivot);
    EXPECT_EQ(placed.rect.position, desired.position);
    EXPECT_EQ(placed.rect.size, desired.size);
    EXPECT_FLOAT_EQ(placed.rect.scale, 0.8f);

    std::vector<Row> rows;
    Row& row = UITranslator::TranslateObjectToCanvasPosition(Row{.name = "Kratman"}, desired, rows);
    EXPECT_EQ(&row, &rows.back());
    EXPECT_TRUE(row.shown);
    EXPECT_EQ(row.name, "Kratman");
    EXPECT_EQ(row.rect.size, desired.size);
}

}  // namespace
}  // namespace quarrow
