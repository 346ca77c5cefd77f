# The reusable parts of the list and editor pages: the page's heading and
# buttons, search as you type, grids over datasets with drag and drop, rights
# on buttons, the browse/add/edit cycle, save refusals, Enter navigation,
# editor field binding, save and exit of pages that hold their changes.
target_sources(brinvolt_ui PRIVATE
    kit/DataGrid.cpp kit/DataGrid.h
    kit/EnterNavigator.cpp kit/EnterNavigator.h
    kit/FieldBinder.cpp kit/FieldBinder.h
    kit/LikeSearch.cpp kit/LikeSearch.h
    kit/NotAvailable.cpp kit/NotAvailable.h
    kit/PageParts.cpp kit/PageParts.h
    kit/RecordEditor.cpp kit/RecordEditor.h
    kit/PageTransaction.cpp kit/PageTransaction.h
    kit/Refusal.cpp kit/Refusal.h
    kit/RightsButtons.cpp kit/RightsButtons.h
    kit/SearchTimer.cpp kit/SearchTimer.h
    kit/SpinDelegate.cpp kit/SpinDelegate.h
    kit/TextDelegate.h
    kit/UpperValidator.h
)
