#pragma once

#include <vector>

// The fixed material the demo shop is built from: a bistro with a deli
// counter. Prices and costs in cents, recipe quantities in hundredths.
namespace DemoCatalog {

enum Route { Kitchen = 1, Bar = 2, Pizza = 4, Dessert = 8 };

struct Department {
    const char* name;
    int route;     // print sections of its items
    int supplier;  // who supplies its bought-in items (-1: made here)
    int page;      // quick-touch department page 0..3
    unsigned face; // button colour 0x00BBGGRR
};

struct Component {
    const char* raw; // raw material description
    int hundredths;  // quantity per unit sold
};

struct Product {
    int dept; // index into departments()
    const char* desc;
    int price;       // level 1 retail price
    int costPercent; // cost of a bought-in item as a share of its price
    bool vat;        // price includes VAT (zero-rated items do not)
    bool barcode;    // sold with a barcode
    bool weighed;    // sold by weight (fractional quantities)
    std::vector<Component> recipe;
    std::vector<const char*> groups; // kitchen instruction groups offered
};

struct RawMaterial {
    const char* desc;
    int cost; // per unit (kg, litre, each)
    bool vat;
    int supplier;
};

struct Combo {
    const char* desc;
    int price;
    std::vector<std::pair<const char*, int>> links; // item description, quantity in hundredths
};

struct Party {
    const char* acc;
    const char* company;
    const char* contact;
    const char* street;
    const char* suburb;
    const char* city;
    const char* postCode;
};

struct ModGroup {
    const char* name;
    std::vector<std::pair<const char*, int>> instructions; // text, charge in cents
};

const std::vector<Department>& departments();
const std::vector<Product>& products();
const std::vector<RawMaterial>& rawMaterials();
const std::vector<Combo>& combos();
const std::vector<Party>& suppliers();
const std::vector<Party>& debtors();
const std::vector<ModGroup>& modGroups();
const std::vector<std::pair<const char*, int>>& generalInstructions();
const std::vector<const char*>& pettyReasons();
const std::vector<const char*>& voidReasons();
const std::vector<const char*>& waiterNames();
const std::vector<const char*>& managerNames();
struct Station {
    const char* name;
    const char* stn;
};
const std::vector<Station>& stations();
} // namespace DemoCatalog
