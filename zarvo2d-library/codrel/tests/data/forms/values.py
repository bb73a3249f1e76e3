print({{edit_x_text}})
form_values = """x={{edit_x_text}} plain={{edit_plain_text}} check={{check_checked}} radio={{radio_checked}} combo={{combo_index}}:{{combo_text}} empty={{combo_empty_index}}:{{combo_empty_text}} spin={{spin_value}} dspin={{dspin_value}} nodes={{nodes_list}} plain_list={{plain_list_list}} variable={{tree_variable}} field={{tree_fieldid}}"""
