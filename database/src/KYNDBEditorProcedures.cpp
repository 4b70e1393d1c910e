/*
 * Registers the SQL steps that stand in for the NPC editor's stored procedures, and builds the
 * schema of the tables they work on. AddEditorProcedures puts the steps into a dialect, which
 * later binds a call's parameters to them by name. Several procedures hold both an insert and an
 * edit, and whether the id parameter is null decides which of them changes rows.
 * EditorTablesSchema uses the same registrations to create PostgreSQL functions, so the SQL is
 * kept in one place.
 */
#include "database/KYNDBEditorProcedures.h"

#include "database/KYNDBPostgresFunctions.h"

namespace
{
using Step = KYNDBDialect::NamedProcedure::Step;

// Component types of ComponentsRegistry as the game data numbers them.
constexpr const char16_t* kRegistryRows =
    u"INSERT INTO \"ComponentsRegistry\" (id, component_type, component_id) "
    u"SELECT o, t, c FROM ("
    u"SELECT ? AS o, 2 AS t, ? AS c, 1 AS w UNION ALL " // render
    u"SELECT ?, 3, ?, 1 UNION ALL "                     // physics
    u"SELECT ?, 7, ?, 1 UNION ALL "                     // destructible
    u"SELECT ?, 5, ?, ? UNION ALL "                     // script, when hasScript
    u"SELECT ?, 35, ?, ? UNION ALL "                    // Mannik, when isMannik
    u"SELECT ?, 16, ?, ? UNION ALL "                    // vendor, when isVendor
    u"SELECT ?, 17, ?, ? UNION ALL "                    // inventory, when hasAccessories
    u"SELECT ?, 9, 0, ? UNION ALL "                     // skills, when hasSkill
    u"SELECT ?, 73, 0, ?"                               // mission giver, when isMissionGiver
    u") AS r WHERE w = 1";

// The id a new row took, answered by the insert itself: a second editor's insert between an insert and a
// read of the highest id would answer that editor's row.
std::u16string ReturningNewID()
{
    // Uses the same column alias as EditedID and InventoryID, so the caller reads the id by one
    // name whichever step answers.
    return std::u16string(u" RETURNING id AS \"") + kEditorNewIDColumn + u"\"";
}
// The id of the row an edit names; nothing for an insert.
std::u16string EditedID(const char16_t* table)
{
    // Takes one parameter. A null id matches no row in SQL, which is why this step is silent after
    // an insert.
    return std::u16string(u"SELECT id AS \"") + kEditorNewIDColumn + u"\" FROM \"" + table +
           u"\" WHERE id = ?";
}
// The inventory's rows share one id, so that its insert answers it once per item: the id an edit names or
// the highest, which is the new one while the procedure holds the table (the embedded database's write lock,
// the server function's table lock).
std::u16string InventoryID()
{
    // An edit of inventory 12 answers 12; with null, COALESCE falls through to the highest id.
    // LIMIT 1 is needed because an inventory with several items has several rows of that id.
    return std::u16string(u"SELECT id AS \"") + kEditorNewIDColumn +
           u"\" FROM \"InventoryComponent\" WHERE id = COALESCE(?, (SELECT MAX(id) FROM "
           u"\"InventoryComponent\")) "
           u"LIMIT 1";
}
// Tells whether at least one step answers rows, which decides the return type of the PostgreSQL
// function.
bool Selects(const std::vector<KYNDBDialect::NamedProcedure::Step>& steps)
{
    for (const Step& step : steps)
        if (StepAnswersRows(step.text))
            return true;
    return false;
}
} // namespace

// Where a procedure has an insert, an update and an id query, all three steps run on each call.
// With objectid null, the insert adds a row and returns its id, while "id = NULL" matches nothing
// in the other two. With objectid 50, "? IS NULL" stops the insert, the update changes row 50 and
// the last step answers 50. New ids are the highest plus one, or 1 in an empty table. The names in
// each step must follow the order of its marks.
void AddEditorProcedures(KYNDBDialect& dialect)
{
    // The object row of a new NPC template, or the edit of the template "objectid" names.
    dialect.AddNamedProcedure(
        u"NPCCreate_Object_Insert",
        {u"objectname", u"placeable", u"npcTemplateID", u"description", u"typelabel", u"objectid"},
        {{u"INSERT INTO \"Objects\" (id, name, placeable, type, description, npcTemplateID) "
          u"SELECT n.id, ?, ?, ?, ?, ? FROM (SELECT COALESCE(MAX(id), 0) + 1 AS id FROM \"Objects\") AS n "
          u"WHERE ? IS NULL" +
              ReturningNewID(),
          {u"objectname", u"placeable", u"typelabel", u"description", u"npcTemplateID", u"objectid"}},
         {u"UPDATE \"Objects\" SET name = ?, placeable = ?, type = ?, description = ?, npcTemplateID = ? "
          u"WHERE id = ?",
          {u"objectname", u"placeable", u"typelabel", u"description", u"npcTemplateID", u"objectid"}},
         {EditedID(u"Objects"), {u"objectid"}}});

    // The parameters, the insert and the update are all built from this one list, so their order
    // cannot drift apart. A column added here must also be added to "MannikComponent" in
    // EditorTablesSchema.
    const std::vector<std::u16string> mannikColumns = {
        u"head",      u"chest",    u"legs",      u"hairstyle",    u"haircolor", u"chestdecal",
        u"headcolor", u"lefthand", u"righthand", u"eyebrowstyle", u"eyesstyle", u"mouthstyle"};
    std::vector<std::u16string> mannikParameters;
    std::u16string insertColumns;
    std::u16string insertMarks;
    std::u16string updateSets;
    // After head and chest the parts are ", head, chest", ", ?, ?" and "head = ?, chest = ?", with
    // the parameters npchead and npcchest. The insert parts begin with a comma because they follow
    // the id column.
    for (const std::u16string& column : mannikColumns)
    {
        mannikParameters.push_back(u"npc" + column);
        insertColumns += u", " + column;
        insertMarks += u", ?";
        updateSets += (updateSets.empty() ? u"" : u", ") + column + u" = ?";
    }
    std::vector<std::u16string> mannikEdit = mannikParameters;
    // The id comes last because it fills the final mark of both statements, "? IS NULL" in the
    // insert and "id = ?" in the update. One list of 13 names therefore serves both.
    mannikEdit.push_back(u"mannikidtoedit");
    dialect.AddNamedProcedure(
        u"Mannik_Component_Insert", mannikEdit,
        {{u"INSERT INTO \"MannikComponent\" (id" + insertColumns + u") SELECT n.id" + insertMarks +
              u" FROM (SELECT COALESCE(MAX(id), 0) + 1 AS id FROM \"MannikComponent\") AS n WHERE ? IS NULL" +
              ReturningNewID(),
          mannikEdit},
         {u"UPDATE \"MannikComponent\" SET " + updateSets + u" WHERE id = ?", mannikEdit},
         {EditedID(u"MannikComponent"), {u"mannikidtoedit"}}});

    // "ComponentIDVal": the render component of the template being edited.
    const std::vector<std::u16string> renderParameters = {u"renderPath",       u"iconPath", u"shaderID",
                                                          u"animationGroupID", u"fadeVal",  u"ComponentIDVal",
                                                          u"effect1ID"};
    // The same names without ComponentIDVal, in the order of the columns in the insert and the
    // update.
    const std::vector<std::u16string> renderValues = {u"renderPath",       u"iconPath", u"shaderID",
                                                      u"animationGroupID", u"fadeVal",  u"effect1ID"};
    std::vector<std::u16string> renderInsert = renderValues;
    // The id goes to the end, where both statements have its mark. The procedure's own list keeps
    // it in another place, which is harmless because binding goes by name.
    renderInsert.push_back(u"ComponentIDVal");
    dialect.AddNamedProcedure(
        u"NPCCreate_Render_Insert", renderParameters,
        {{u"INSERT INTO \"RenderComponent\" (id, render_asset, icon_asset, shader_id, animationGroupID, "
          u"fade, "
          u"effect1) SELECT n.id, ?, ?, ?, ?, ?, ? FROM (SELECT COALESCE(MAX(id), 0) + 1 AS id FROM "
          u"\"RenderComponent\") AS n WHERE ? IS NULL" +
              ReturningNewID(),
          renderInsert},
         {u"UPDATE \"RenderComponent\" SET render_asset = ?, icon_asset = ?, shader_id = ?, animationGroupID "
          u"= ?, "
          u"fade = ?, effect1 = ? WHERE id = ?",
          renderInsert},
         {EditedID(u"RenderComponent"), {u"ComponentIDVal"}}});

    // Adds a row on every call and has no edit form. MAX can stand directly in this SELECT because
    // there is no WHERE: an aggregate gives one row even when a condition lets nothing through, so
    // the inserts with an edit id take theirs from a subquery instead.
    dialect.AddNamedProcedure(u"NPCCreate_VendorComp_Insert", {u"LootMatrixIndex"},
                              {{u"INSERT INTO \"VendorComponent\" (id, LootMatrixIndex) "
                                u"SELECT COALESCE(MAX(id), 0) + 1, ? FROM \"VendorComponent\"" +
                                    ReturningNewID(),
                                {u"LootMatrixIndex"}}});

    // One row per accessory under a new inventory id, or in place of the rows of "inventoryIDVal"; an edited
    // template without an inventory gets the new one registered.
    std::vector<std::u16string> inventoryParameters;
    std::u16string items;
    // Builds item1CompVal to item6CompVal and one SELECT for each. The slot is turned into a
    // single digit, so this naming works up to 9.
    for (int slot = 1; slot <= 6; ++slot)
    {
        std::u16string name = u"item";
        name += static_cast<char16_t>(u'0' + slot);
        name += u"CompVal";
        inventoryParameters.push_back(name);
        // The first SELECT names the column for the whole union; the insert reads it as v.item.
        items += slot == 1 ? u"SELECT ? AS item" : u" UNION ALL SELECT ?";
    }
    // The inventory id leads because its mark, inside COALESCE, comes before the six item marks in
    // the text.
    std::vector<std::u16string> inventoryInsert = {u"inventoryIDVal"};
    inventoryInsert.insert(inventoryInsert.end(), inventoryParameters.begin(), inventoryParameters.end());
    // Added after inventoryInsert has copied the item names, so that these two do not end up among
    // the insert's marks.
    inventoryParameters.push_back(u"templateIDVal");
    inventoryParameters.push_back(u"inventoryIDVal");
    // The order matters: old rows go before new ones arrive, and the registry step looks for the
    // highest id after the insert. Editing inventory 8 with items 100 and 200 deletes the rows of
    // 8, inserts (8, 100) and (8, 200) and answers 8. With no inventory id, template 40 and a
    // highest id of 8, the items go under 9 and the registry gets (40, 17, 9). Empty item slots
    // are null and add no row.
    dialect.AddNamedProcedure(
        u"NPCCreate_Inventory_Insert", inventoryParameters,
        {{u"DELETE FROM \"InventoryComponent\" WHERE id = ?", {u"inventoryIDVal"}},
         {u"INSERT INTO \"InventoryComponent\" (id, itemid, count, equip) SELECT n.id, v.item, 1, 1 FROM "
          u"(SELECT COALESCE(?, (SELECT COALESCE(MAX(id), 0) + 1 FROM \"InventoryComponent\")) AS id) AS n, "
          u"(" +
              items + u") AS v WHERE v.item IS NOT NULL",
          inventoryInsert},
         {InventoryID(), {u"inventoryIDVal"}},
         {u"INSERT INTO \"ComponentsRegistry\" (id, component_type, component_id) SELECT ?, 17, n.id FROM "
          u"(SELECT MAX(id) AS id FROM \"InventoryComponent\") AS n WHERE n.id IS NOT NULL AND ? IS NOT NULL "
          u"AND ? IS NULL",
          {u"templateIDVal", u"templateIDVal", u"inventoryIDVal"}}});

    // Each call gives the template one skill and answers no id, so several skills take several
    // calls.
    dialect.AddNamedProcedure(
        u"NPCCreate_Skills_Insert", {u"objectID", u"skillsID"},
        {{u"INSERT INTO \"ObjectSkills\" (objectTemplate, skillID, castOnType, AICombatWeight) "
          u"VALUES (?, ?, 0, 0)",
          {u"objectID", u"skillsID"}}});

    // Writes all registry rows of a new template with one statement. The render, physics and
    // destructible rows have a fixed 1 as their condition; the others appear when their flag is 1.
    // objectID is repeated for each of the nine rows, and the 22 names must match the 22 marks of
    // kRegistryRows one by one. With hasScript 0, for example, the script row is selected but
    // dropped by "w = 1".
    dialect.AddNamedProcedure(
        u"NPCCreate_ComponentReg_Insert",
        {u"mannikCompVal", u"isMannik", u"isMissionGiver", u"objectID", u"renderCompVal", u"physicsCompID",
         u"physicsCompVal", u"scriptCompVal", u"destroyableCompVal", u"hasScript", u"hasSkill", u"isVendor",
         u"vendorCompVal", u"hasAccessories", u"inventoryID"},
        {{kRegistryRows,
          {u"objectID",           u"renderCompVal", u"objectID",       u"physicsCompVal", u"objectID",
           u"destroyableCompVal", u"objectID",      u"scriptCompVal",  u"hasScript",      u"objectID",
           u"mannikCompVal",      u"isMannik",      u"objectID",       u"vendorCompVal",  u"isVendor",
           u"objectID",           u"inventoryID",   u"hasAccessories", u"objectID",       u"hasSkill",
           u"objectID",           u"isMissionGiver"}}});

    // Points the template's vendor entry, type 16, at another vendor component and leaves the
    // component rows alone. A template without such an entry is not changed. The step names its
    // parameters in the order of the marks, which is the reverse of the procedure's list.
    dialect.AddNamedProcedure(u"NPCCreate_VendorComponent_Edit", {u"objectID", u"vendorCompVal"},
                              {{u"UPDATE \"ComponentsRegistry\" SET component_id = ? WHERE id = ? AND "
                                u"component_type = 16",
                                {u"vendorCompVal", u"objectID"}}});
}

// Returns the statements in the order they should run: the tables first, then, for a dialect with
// named call parameters, the functions that use them.
std::vector<std::u16string> EditorTablesSchema(const KYNDBDialect& dialect)
{
    // No id is declared as a primary key. "InventoryComponent" relies on this, since all items of
    // one inventory share an id, and "ComponentsRegistry" has one row per component of an object.
    std::vector<std::u16string> schema = {
        u"CREATE TABLE \"Objects\" (id INTEGER, name TEXT, placeable INTEGER, type TEXT, description TEXT, "
        u"localize INTEGER, npcTemplateID INTEGER, displayName TEXT, interactionDistance REAL, nametag "
        u"INTEGER, "
        u"_internalNotes TEXT)",
        u"CREATE TABLE \"ComponentsRegistry\" (id INTEGER, component_type INTEGER, component_id INTEGER)",
        u"CREATE TABLE \"RenderComponent\" (id INTEGER, render_asset TEXT, icon_asset TEXT, shader_id "
        u"INTEGER, "
        u"fade INTEGER, animationGroupID INTEGER, effect1 INTEGER)",
        u"CREATE TABLE \"MannikComponent\" (id INTEGER, head INTEGER, chest INTEGER, legs INTEGER, hairstyle "
        u"INTEGER, haircolor INTEGER, chestdecal INTEGER, headcolor INTEGER, lefthand INTEGER, righthand "
        u"INTEGER, "
        u"eyebrowstyle INTEGER, eyesstyle INTEGER, mouthstyle INTEGER)",
        u"CREATE TABLE \"InventoryComponent\" (id INTEGER, itemid INTEGER, count INTEGER, equip INTEGER)",
        u"CREATE TABLE \"VendorComponent\" (id INTEGER, LootMatrixIndex INTEGER)",
        u"CREATE TABLE \"ObjectSkills\" (objectTemplate INTEGER, skillID INTEGER, castOnType INTEGER, "
        u"AICombatWeight INTEGER)",
    };
    // Set by the Postgres preset. Other dialects get just the tables and run the registered steps
    // themselves.
    if (dialect.namedCallParameters)
    {
        // A scratch dialect collects the procedures, so the one passed in stays unchanged and need
        // not have them registered.
        KYNDBDialect bodies;
        AddEditorProcedures(bodies);
        KYNDBFunctionTypes types;
        // These five are the parameters that hold text; a new text parameter in a procedure above
        // must be added here as well.
        for (const char16_t* text : {u"objectname", u"description", u"typelabel", u"renderPath", u"iconPath"})
            types.parameters[text] = u"TEXT";
        for (const auto& [name, procedure] : bodies.namedProcedures)
        {
            const bool answersID = Selects(procedure.steps);
            // Set again for each procedure because one types object serves the whole loop. The
            // column has the same name as the alias in the steps, so the id is read alike from a
            // function and from a plain statement.
            types.returns = answersID ? u"TABLE(\"" + std::u16string(kEditorNewIDColumn) + u"\" INTEGER)"
                                      : u"SETOF INTEGER";
            schema.push_back(PostgresFunction(name, procedure, types));
        }
    }
    return schema;
}
