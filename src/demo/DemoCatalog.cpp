/*
 * Holds the fixed demo shop data as function-local static tables. Each table is built once, on its
 * first call, and returned by const reference that stays valid for the rest of the program. The
 * tables refer to one another by position or by exact text: a product's dept is an index into
 * departments(), recipe components name raw materials by desc, combo links name products by desc,
 * and product groups name mod groups. A renamed or reordered entry must therefore be changed at
 * every place that refers to it, since nothing in this file checks the links.
 */
#include "demo/DemoCatalog.h"

namespace DemoCatalog {

// Twelve entries whose positions are the dept indexes used by products(). Indexes 0 (STARTERS)
// through 9 (DELI) carry products; COMBOS and KITCHEN STOCK at 10 and 11 have none in products().
// route is a mask of Route bits, so COMBOS prints to both Kitchen and Bar (1 | 2 = 3), while route
// 0 has no print section. supplier is -1 for the two departments without bought-in items, and the
// other supplier numbers, 1 to 7, stay below the eight entries of suppliers(). KITCHEN STOCK's
// page of -1 lies outside the quick-touch pages 0..3.
const std::vector<Department>& departments()
{
    static const std::vector<Department> all = {
        {"STARTERS", Kitchen, 1, 0, 0x2F5F82},
        {"MAINS", Kitchen, 1, 0, 0x1F3F9F},
        {"BURGERS", Kitchen, 1, 0, 0x1F6FBF},
        {"PIZZA", Pizza, 7, 0, 0x2A4ACF},
        {"DESSERTS", Dessert, 5, 0, 0x7F3F9F},
        {"HOT DRINKS", Bar, 4, 1, 0x204060},
        {"COLD DRINKS", Bar, 3, 1, 0xAF7F1F},
        {"BEER & CIDER", Bar, 3, 1, 0x1F9FCF},
        {"WINE", Bar, 6, 1, 0x3F1F7F},
        {"DELI", 0, 7, 2, 0x3F7F3F},
        {"COMBOS", Kitchen | Bar, -1, 0, 0x5F5F5F},
        {"KITCHEN STOCK", 0, -1, -1, 0},
    };
    return all;
}

// Each row is either made here, with a recipe and costPercent 0, or bought in, with no recipe and
// its cost given as a percentage of price; no row has both. Recipe quantities are hundredths per
// unit sold, so GARLIC BREAD's PIZZA BASE 50 uses half a base, and its CHEDDAR KG 3 uses 0.03 kg,
// which at the cheddar's 11900 cents a kilogram is 357 cents. A bought-in CALAMARI STARTER at 8500
// cents and 38 percent costs 3230 cents. Only the four per-KG deli lines are weighed, none of them
// with a barcode, and the only rows without VAT are the fresh milk and the eggs.
const std::vector<Product>& products()
{
    // The first product of each department comes first in its list, so that a
    // small shop still has every department and the items the combos need.
    static const std::vector<Product> all = {
        {0, "GARLIC BREAD", 4500, 0, true, false, false, {{"PIZZA BASE", 50}, {"CHEDDAR KG", 3}}, {}},
        {0, "CHICKEN WINGS 6", 8900, 0, true, false, false, {{"CHICKEN BREAST KG", 30}}, {"SAUCE"}},
        {0,
         "SOUP OF THE DAY",
         6500,
         0,
         true,
         false,
         false,
         {{"POTATOES KG", 20}, {"ONIONS KG", 10}, {"CREAM L", 5}},
         {}},
        {0, "CALAMARI STARTER", 8500, 38, true, false, false, {}, {"SAUCE"}},
        {0, "NACHOS", 7900, 0, true, false, false, {{"CHEDDAR KG", 8}, {"TOMATOES KG", 10}}, {"EXTRAS"}},
        {1,
         "RUMP 300G",
         18900,
         0,
         true,
         false,
         false,
         {{"RUMP STEAK KG", 30}, {"POTATOES KG", 25}},
         {"STEAK", "SAUCE", "SIDES"}},
        {1,
         "CHICKEN SCHNITZEL",
         13900,
         0,
         true,
         false,
         false,
         {{"CHICKEN BREAST KG", 25}, {"FLOUR KG", 5}, {"EGGS EACH", 100}, {"POTATOES KG", 25}},
         {"SAUCE", "SIDES"}},
        {1,
         "PORK RIBS 400G",
         17900,
         0,
         true,
         false,
         false,
         {{"PORK RIBS KG", 45}, {"POTATOES KG", 25}},
         {"SIDES"}},
        {1, "GRILLED SALMON", 22900, 0, true, false, false, {{"SALMON KG", 20}, {"RICE KG", 10}}, {"SIDES"}},
        {1,
         "PASTA CARBONARA",
         11900,
         0,
         true,
         false,
         false,
         {{"PASTA KG", 15}, {"BACON KG", 6}, {"CREAM L", 10}, {"EGGS EACH", 100}},
         {"EXTRAS"}},
        {1,
         "BEEF LASAGNE",
         12500,
         0,
         true,
         false,
         false,
         {{"BEEF MINCE KG", 18}, {"PASTA KG", 10}, {"CHEDDAR KG", 5}, {"TOMATO BASE L", 10}},
         {}},
        {2,
         "CLASSIC BURGER",
         9900,
         0,
         true,
         false,
         false,
         {{"BEEF PATTY 150G", 100}, {"BURGER BUN", 100}, {"LETTUCE EACH", 10}, {"POTATOES KG", 25}},
         {"STEAK", "EXTRAS", "SIDES"}},
        {2,
         "CHEESE BURGER",
         10900,
         0,
         true,
         false,
         false,
         {{"BEEF PATTY 150G", 100}, {"BURGER BUN", 100}, {"CHEDDAR KG", 3}, {"POTATOES KG", 25}},
         {"STEAK", "EXTRAS", "SIDES"}},
        {2,
         "BACON BURGER",
         11900,
         0,
         true,
         false,
         false,
         {{"BEEF PATTY 150G", 100}, {"BURGER BUN", 100}, {"BACON KG", 5}, {"POTATOES KG", 25}},
         {"STEAK", "EXTRAS", "SIDES"}},
        {2,
         "CHICKEN BURGER",
         10500,
         0,
         true,
         false,
         false,
         {{"CHICKEN BREAST KG", 18}, {"BURGER BUN", 100}, {"LETTUCE EACH", 10}, {"POTATOES KG", 25}},
         {"EXTRAS", "SIDES"}},
        {2,
         "DOUBLE BURGER",
         14900,
         0,
         true,
         false,
         false,
         {{"BEEF PATTY 150G", 200}, {"BURGER BUN", 100}, {"CHEDDAR KG", 6}, {"POTATOES KG", 25}},
         {"STEAK", "EXTRAS", "SIDES"}},
        {3,
         "MARGHERITA",
         8900,
         0,
         true,
         false,
         false,
         {{"PIZZA BASE", 100}, {"MOZZARELLA KG", 15}, {"TOMATO BASE L", 8}},
         {"EXTRAS"}},
        {3,
         "REGINA",
         10900,
         0,
         true,
         false,
         false,
         {{"PIZZA BASE", 100}, {"MOZZARELLA KG", 15}, {"TOMATO BASE L", 8}, {"BACON KG", 6}},
         {"EXTRAS"}},
        {3,
         "HAWAIIAN",
         10500,
         0,
         true,
         false,
         false,
         {{"PIZZA BASE", 100}, {"MOZZARELLA KG", 15}, {"TOMATO BASE L", 8}},
         {"EXTRAS"}},
        {3,
         "MEAT FEAST",
         13900,
         0,
         true,
         false,
         false,
         {{"PIZZA BASE", 100}, {"MOZZARELLA KG", 18}, {"BEEF MINCE KG", 10}, {"BACON KG", 6}},
         {"EXTRAS"}},
        {3,
         "BBQ CHICKEN PIZZA",
         12500,
         0,
         true,
         false,
         false,
         {{"PIZZA BASE", 100}, {"MOZZARELLA KG", 15}, {"CHICKEN BREAST KG", 12}},
         {"EXTRAS"}},
        {4,
         "ICE CREAM 3 SCOOPS",
         4900,
         0,
         true,
         false,
         false,
         {{"ICE CREAM L", 25}, {"CHOC SAUCE L", 3}},
         {}},
        {4, "CHOC BROWNIE", 5900, 35, true, false, false, {}, {}},
        {4, "CHEESECAKE SLICE", 6500, 40, true, false, false, {}, {}},
        {4,
         "MALVA PUDDING",
         6200,
         0,
         true,
         false,
         false,
         {{"FLOUR KG", 8}, {"CREAM L", 5}, {"EGGS EACH", 100}},
         {}},
        {4, "CREME BRULEE", 6900, 0, true, false, false, {{"CREAM L", 15}, {"EGGS EACH", 200}}, {}},
        {5,
         "CAPPUCCINO",
         3200,
         0,
         true,
         false,
         false,
         {{"COFFEE BEANS KG", 1}, {"FRESH MILK L", 15}},
         {"MILK"}},
        {5, "ESPRESSO", 2400, 0, true, false, false, {{"COFFEE BEANS KG", 1}}, {}},
        {5, "AMERICANO", 2800, 0, true, false, false, {{"COFFEE BEANS KG", 2}}, {"MILK"}},
        {5,
         "CAFE LATTE",
         3500,
         0,
         true,
         false,
         false,
         {{"COFFEE BEANS KG", 1}, {"FRESH MILK L", 20}},
         {"MILK"}},
        {5,
         "HOT CHOCOLATE",
         3600,
         0,
         true,
         false,
         false,
         {{"FRESH MILK L", 25}, {"CHOC SAUCE L", 3}},
         {"MILK"}},
        {5, "ROOIBOS TEA", 2200, 20, true, false, false, {}, {"MILK"}},
        {5, "CHAI LATTE", 3800, 0, true, false, false, {{"FRESH MILK L", 20}}, {"MILK"}},
        {6, "COCA-COLA 330ML", 2200, 45, true, true, false, {}, {}},
        {6, "COKE ZERO 330ML", 2200, 45, true, true, false, {}, {}},
        {6, "SPRITE 330ML", 2200, 45, true, true, false, {}, {}},
        {6, "FANTA ORANGE 330ML", 2200, 45, true, true, false, {}, {}},
        {6, "STILL WATER 500ML", 1800, 35, true, true, false, {}, {}},
        {6, "SPARKLING WATER 500ML", 1800, 35, true, true, false, {}, {}},
        {6, "APPLE JUICE 300ML", 2800, 45, true, true, false, {}, {}},
        {6, "ORANGE JUICE 300ML", 2800, 45, true, true, false, {}, {}},
        {6, "RED BULL 250ML", 3500, 55, true, true, false, {}, {}},
        {6, "ICED TEA PEACH 500ML", 2600, 45, true, true, false, {}, {}},
        {7, "CASTLE LAGER 340ML", 3200, 50, true, true, false, {}, {}},
        {7, "BLACK LABEL 340ML", 3200, 50, true, true, false, {}, {}},
        {7, "HEINEKEN 330ML", 3800, 50, true, true, false, {}, {}},
        {7, "WINDHOEK DRAUGHT 440ML", 4200, 50, true, true, false, {}, {}},
        {7, "SAVANNA DRY 330ML", 3800, 50, true, true, false, {}, {}},
        {7, "HUNTERS DRY 330ML", 3600, 50, true, true, false, {}, {}},
        {7, "CRAFT IPA 440ML", 5500, 45, true, true, false, {}, {}},
        {8, "HOUSE RED GLASS", 4500, 30, true, false, false, {}, {}},
        {8, "HOUSE WHITE GLASS", 4500, 30, true, false, false, {}, {}},
        {8, "ROSE GLASS", 4500, 30, true, false, false, {}, {}},
        {8, "CAB SAUV BOTTLE", 22000, 40, true, true, false, {}, {}},
        {8, "SAUV BLANC BOTTLE", 19000, 40, true, true, false, {}, {}},
        {8, "BRUT BUBBLY BOTTLE", 26000, 40, true, true, false, {}, {}},
        {9, "BRAN MUFFIN", 2800, 40, true, true, false, {}, {}},
        {9, "BILTONG PER KG", 42000, 55, true, false, true, {}, {}},
        {9, "DROEWORS PER KG", 39000, 55, true, false, true, {}, {}},
        {9, "OLIVES PER KG", 18000, 50, true, false, true, {}, {}},
        {9, "CHEDDAR WEDGE PER KG", 16500, 60, true, false, true, {}, {}},
        {9, "SOURDOUGH LOAF", 5500, 45, true, true, false, {}, {}},
        {9, "CROISSANT", 2600, 40, true, true, false, {}, {}},
        {9, "FRESH MILK 1L", 2400, 70, false, true, false, {}, {}},
        {9, "FREE RANGE EGGS 6", 4200, 65, false, true, false, {}, {}},
        {9, "HOME MADE JAM 380G", 6500, 50, true, true, false, {}, {}},
        {9, "BUTTERMILK RUSKS 500G", 7500, 55, true, true, false, {}, {}},
        {9, "PEACH CHUTNEY 470G", 4500, 55, true, true, false, {}, {}},
    };
    return all;
}

// Costs are in cents per the unit named at the end of desc (kg, litre or each). Every component in
// the recipes of products() names one of these descs exactly. The supplier numbers here, 0 to 7,
// lie within the eight entries of suppliers(). vat is false for the milk, eggs, fresh produce,
// flour and rice lines.
const std::vector<RawMaterial>& rawMaterials()
{
    static const std::vector<RawMaterial> all = {
        {"BEEF MINCE KG", 9500, true, 1},     {"BEEF PATTY 150G", 1850, true, 1},
        {"CHICKEN BREAST KG", 8900, true, 1}, {"RUMP STEAK KG", 16900, true, 1},
        {"PORK RIBS KG", 11900, true, 1},     {"BACON KG", 13900, true, 1},
        {"SALMON KG", 28900, true, 1},        {"BURGER BUN", 420, true, 5},
        {"PIZZA BASE", 650, true, 5},         {"CHEDDAR KG", 11900, true, 2},
        {"MOZZARELLA KG", 12500, true, 2},    {"FRESH MILK L", 1690, false, 2},
        {"CREAM L", 5800, true, 2},           {"ICE CREAM L", 4500, true, 2},
        {"EGGS EACH", 260, false, 0},         {"POTATOES KG", 1450, false, 0},
        {"TOMATOES KG", 2400, false, 0},      {"LETTUCE EACH", 1200, false, 0},
        {"ONIONS KG", 1300, false, 0},        {"TOMATO BASE L", 3900, true, 7},
        {"FLOUR KG", 1750, false, 7},         {"RICE KG", 2200, false, 7},
        {"PASTA KG", 3200, true, 7},          {"CHOC SAUCE L", 8500, true, 7},
        {"COFFEE BEANS KG", 28900, true, 4},
    };
    return all;
}

// Each link names a product by its desc, with a quantity in hundredths, so 600 means six units.
// Every linked product is the first of its department in products(). BURGER COMBO at 11500 cents
// sells for 600 less than its parts at 9900 + 2200. The six-pack at 17500 is 1700 under six
// singles at 3200 each (19200).
const std::vector<Combo>& combos()
{
    static const std::vector<Combo> all = {
        {"BURGER COMBO", 11500, {{"CLASSIC BURGER", 100}, {"COCA-COLA 330ML", 100}}},
        {"COFFEE & MUFFIN", 4900, {{"CAPPUCCINO", 100}, {"BRAN MUFFIN", 100}}},
        {"SIX PACK CASTLE", 17500, {{"CASTLE LAGER 340ML", 600}}},
        {"PIZZA & BEER", 11500, {{"MARGHERITA", 100}, {"CASTLE LAGER 340ML", 100}}},
        {"GARLIC BREAD & WINE", 8500, {{"GARLIC BREAD", 100}, {"HOUSE RED GLASS", 100}}},
    };
    return all;
}

// Eight parties in the field order acc, company, contact, street, suburb, city, postCode. The
// supplier numbers in departments() and rawMaterials() fall within positions 0..7 of this list.
const std::vector<Party>& suppliers()
{
    static const std::vector<Party> all = {
        {"FRESH001", "FRESHFARM PRODUCE", "Johan Steyn", "12 Market Road", "Epping", "Cape Town", "7460"},
        {"METRO001", "METRO MEAT SUPPLY", "Faizel Adams", "4 Abattoir Street", "Maitland", "Cape Town",
         "7405"},
        {"DAIRY001", "CAPE DAIRY CO", "Annelie Louw", "88 Voortrekker Road", "Bellville", "Cape Town",
         "7530"},
        {"BEVCO001", "BEVCO DISTRIBUTORS", "Kagiso Dube", "Unit 7 Airport Park", "Airport City", "Cape Town",
         "7525"},
        {"BEAN001", "BEAN THERE ROASTERS", "Lisa Naidoo", "58 Wale Street", "Bo-Kaap", "Cape Town", "8001"},
        {"BAKE001", "CORNER BAKERY", "Pierre du Toit", "3 Church Street", "Durbanville", "Cape Town", "7550"},
        {"VINE001", "VINE & CO WINES", "Sarah Jacobs", "Vlottenburg Road", "Stellenbosch", "Western Cape",
         "7604"},
        {"DELI001", "DELI WHOLESALE", "Ravi Pillay", "21 Montague Drive", "Montague Gardens", "Cape Town",
         "7441"},
    };
    return all;
}

// Account customers with the same Party layout as suppliers(); each acc code appears once in this
// list.
const std::vector<Party>& debtors()
{
    static const std::vector<Party> all = {
        {"ACC1001", "HARBOUR VIEW ESTATES", "Grant Williams", "1 Dock Road", "V&A Waterfront", "Cape Town",
         "8001"},
        {"ACC1002", "SUNSET TOURS", "Mpho Radebe", "17 Beach Road", "Sea Point", "Cape Town", "8005"},
        {"ACC1003", "BLUE CRANE ATTORNEYS", "Elise Botha", "5 Keerom Street", "City Centre", "Cape Town",
         "8001"},
        {"ACC1004", "TABLE BAY MOTORS", "Yusuf Ebrahim", "220 Main Road", "Paarden Eiland", "Cape Town",
         "7405"},
        {"ACC1005", "FYNBOS FILM STUDIOS", "Kim Meyer", "9 Studio Lane", "Woodstock", "Cape Town", "7925"},
        {"ACC1006", "ST MARY'S SCHOOL", "Sister Agnes", "40 Kloof Street", "Gardens", "Cape Town", "8001"},
        {"ACC1007", "LION'S HEAD CYCLING CLUB", "Dewald Visser", "2 Signal Hill Road", "Tamboerskloof",
         "Cape Town", "8001"},
        {"ACC1008", "NEWLANDS MEDICAL", "Dr Priya Govender", "31 Dean Street", "Newlands", "Cape Town",
         "7700"},
    };
    return all;
}

// Every group name that a product lists in its groups appears here, spelled the same. Each
// instruction carries a charge in cents, so a cooking degree is free while PEPPER SAUCE adds 1800.
const std::vector<ModGroup>& modGroups()
{
    static const std::vector<ModGroup> all = {
        {"STEAK", {{"RARE", 0}, {"MEDIUM RARE", 0}, {"MEDIUM", 0}, {"MEDIUM WELL", 0}, {"WELL DONE", 0}}},
        {"SAUCE",
         {{"PEPPER SAUCE", 1800}, {"MUSHROOM SAUCE", 1800}, {"CHEESE SAUCE", 2000}, {"GARLIC BUTTER", 1200}}},
        {"SIDES",
         {{"CHIPS", 0},
          {"SIDE SALAD", 0},
          {"VEG OF THE DAY", 0},
          {"SAVOURY RICE", 0},
          {"ONION RINGS", 1500}}},
        {"EXTRAS",
         {{"EXTRA CHEESE", 1200}, {"ADD BACON", 1500}, {"ADD AVOCADO", 1800}, {"ADD FRIED EGG", 900}}},
        {"MILK", {{"FULL CREAM", 0}, {"LOW FAT", 0}, {"OAT MILK", 600}, {"ALMOND MILK", 600}}},
    };
    return all;
}

// Instructions that belong to no group, each as text and charge in cents. Only TAKEAWAY PACK
// charges, 300.
const std::vector<std::pair<const char*, int>>& generalInstructions()
{
    static const std::vector<std::pair<const char*, int>> all = {
        {"NO ONION", 0},        {"NO SALT", 0},    {"SAUCE ON THE SIDE", 0}, {"ALLERGY - NUTS", 0},
        {"TAKEAWAY PACK", 300}, {"RUSH ORDER", 0}, {"GLUTEN FREE", 0},       {"EXTRA HOT", 0},
    };
    return all;
}

// Plain reason texts with no amount, unlike the instruction lists above.
const std::vector<const char*>& pettyReasons()
{
    static const std::vector<const char*> all = {"Cleaning materials", "Staff transport", "Ice purchase",
                                                 "Cash drop to safe",  "Delivery tip",    "Stationery"};
    return all;
}

const std::vector<const char*>& voidReasons()
{
    static const std::vector<const char*> all = {"Customer changed mind", "Wrong item rung up",
                                                 "Kitchen error", "Item unavailable", "Order took too long"};
    return all;
}

// Its ten entries are the upper bound that DemoOptions::problem() allows for waitersNotCashedUp.
const std::vector<const char*>& waiterNames()
{
    static const std::vector<const char*> all = {"Thandi M", "Pieter V",  "Lerato K",  "Johan B", "Naledi S",
                                                 "Sipho N",  "Chantal R", "Bongani Z", "Megan P", "Tumi L"};
    return all;
}

const std::vector<const char*>& managerNames()
{
    static const std::vector<const char*> all = {"Marius Botha", "Ayesha Khan"};
    return all;
}

// Pairs of a name and a station code. problem() caps stationsLoggedIn at this list's four entries.
// finishTillState() puts every open table on TILL followed by the code of entry 2 (RESTAURANT),
// which gives TILL3.
const std::vector<Station>& stations()
{
    static const std::vector<Station> all = {
        {"BAR", "1"}, {"FRONT COUNTER", "2"}, {"RESTAURANT", "3"}, {"DELI", "4"}};
    return all;
}
} // namespace DemoCatalog
